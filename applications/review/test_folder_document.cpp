/*
 * Scans a test folder once, when the document is constructed, and serves the tracking code from
 * the lists it built. The test name is found first because it decides where the images are and
 * which of them belong. Selection and refresh requests go out through the window's hooks, while
 * later changes to the folder on disk are not noticed.
 */
#include "review/test_folder_document.h"

#include "review/folder_files.h"

#include <algorithm>
#include <array>
#include <thread>

namespace review {

namespace fs = std::filesystem;

namespace {

bool IsImageFile(const fs::path& path)
{
    static constexpr std::array kExtensions = {".jpg", ".jpeg", ".tif", ".tiff", ".png", ".bmp"};
    // Only the name is judged, in either case; the content is not opened.
    const std::string extension = path.extension().string();
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&extension](const char* e) { return EqualsNoCase(extension, e); });
}

// The stem of the folder's test file; empty when it holds none.
std::string FindTestName(const fs::path& folder)
{
    // A folder that can't be opened sets the error and gives an empty loop, so the name is empty.
    std::error_code error;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && EqualsNoCase(entry.path().extension().string(), ".tst"))
            names.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified; sorting makes the choice repeatable when there are several
    // test files.
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : names.front();
}

std::vector<std::string> ListImages(const fs::path& folder, const std::string& testName)
{
    std::vector<std::string> names;
    std::error_code error;
    // The dot keeps test "Run1" from taking "Run10.0001.tif".
    const std::string prefix = testName + ".";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !IsImageFile(entry.path()))
            continue;
        // Without a test name the folder holds imported images, and all of them count.
        if (testName.empty() || name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TestFolderDocument::TestFolderDocument(const fs::path& folder, orbisk::SettingsStore& profile)
    : m_Folder(folder), m_TestName(FindTestName(folder)), m_Profile(profile), m_ViewSettings(profile),
      m_Settings(profile)
{
    // The structure keeps a pointer to this document's own settings member, so a plain member-wise
    // copy would still point at the first document's settings.
    m_Structure.m_Settings = &m_ViewSettings;
    const fs::path images = FindFileNoCase(folder, "Images");
    std::error_code error;
    // For imported images the folder itself is used, even when it has an "Images" folder.
    m_ImageFolder = !m_TestName.empty() && fs::is_directory(images, error) ? images : folder;
    m_Images = ListImages(m_ImageFolder, m_TestName);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / TrackingFolderName(), error)) {
        const std::string name = entry.path().filename().string();
        // A set counts only when its folder holds a file of the same name, such as Grid/Grid.trk.
        if (entry.is_directory(error) && fs::exists(entry.path() / (name + ".trk"), error))
            m_TrackingSets.push_back(name);
    }
    std::sort(m_TrackingSets.begin(), m_TrackingSets.end());
}

int TestFolderDocument::WorkerCount() const
{
    // hardware_concurrency may return 0 when the number is unknown; the lower limit makes that one
    // worker.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 32u));
}

void TestFolderDocument::SelectImageInTree(const std::string& fileName)
{
    SelectImageRangeInTree(fileName, fileName);
}

void TestFolderDocument::SelectImageRangeInTree(const std::string& first, const std::string& last)
{
    // The window may not have set its hook, and calling an empty std::function throws.
    if (m_OnSelectImages)
        m_OnSelectImages(first, last);
}

void TestFolderDocument::GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const
{
    left = m_SelectionRect[0];
    top = m_SelectionRect[1];
    right = m_SelectionRect[2];
    bottom = m_SelectionRect[3];
}

void TestFolderDocument::RefreshImageView()
{
    if (m_OnRefresh)
        m_OnRefresh();
}

bool TestFolderDocument::TrackingSetExists(const std::string& name) const
{
    return std::find(m_TrackingSets.begin(), m_TrackingSets.end(), name) != m_TrackingSets.end();
}

void TestFolderDocument::AddTrackingSet(const std::string& name)
{
    // A known name is ignored and a new one goes at the end, unsorted. Only the list changes; no
    // folder is made.
    if (!TrackingSetExists(name))
        m_TrackingSets.push_back(name);
}

} // namespace review
