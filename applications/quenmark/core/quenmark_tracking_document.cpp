/*
 * Adapts one open document to what the tracking editor asks for: folders, image names, selection,
 * reference image and strains are passed on to the document, while the tracking settings and the
 * template folder are held here. Structure, view settings and profile are handed out by reference,
 * so a change made through them needs no call to write it back. The document is held by reference
 * too and must outlive this object.
 */
#include "quenmark/core/quenmark_tracking_document.h"

#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/vector_tracking.h"

#include <algorithm>
#include <thread>

namespace quenmark {

// The settings are built from the document's profile here, so the document must be ready to hand
// out its profile before this object is made.
QuenmarkTrackingDocument::QuenmarkTrackingDocument(CQuenmarkDoc& document,
                                                   std::filesystem::path templateFolder)
    : m_Document(document), m_Settings(document.GetProfile()), m_TemplateFolder(std::move(templateFolder))
{
}

std::string QuenmarkTrackingDocument::TestFolder() const
{
    return m_Document.Test().GetLocation().testFolder.string();
}

std::string QuenmarkTrackingDocument::TestName() const
{
    return m_Document.Test().GetLocation().testName;
}

std::string QuenmarkTrackingDocument::ImageFolder() const
{
    return m_Document.Test().GetImageFolder().string();
}

std::string QuenmarkTrackingDocument::TrackingFolderName() const
{
    return m_Document.Test().GetLocation().trackingFolderName;
}

int QuenmarkTrackingDocument::WorkerCount() const
{
    // hardware_concurrency returns 0 when the count is unknown, and the clamp turns that into 1
    // worker; 64 hardware threads give 32. The bounds are unsigned because clamp needs one common
    // type.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 32u));
}

std::vector<std::string> QuenmarkTrackingDocument::ImageFileNames() const
{
    // Names keep the order of the stored images, so position 2 here is image index 2.
    std::vector<std::string> names;
    for (const review::ImageRecord& image : m_Document.Test().GetImages())
        names.push_back(image.fileName);
    return names;
}

std::vector<std::string> QuenmarkTrackingDocument::SelectedImageFileNames() const
{
    return m_Document.GetSelectedImageFileNames();
}

void QuenmarkTrackingDocument::SelectImageInTree(const std::string& fileName)
{
    m_Document.SelectImageInTree(fileName);
}

void QuenmarkTrackingDocument::SelectImageRangeInTree(const std::string& first, const std::string& last)
{
    m_Document.SelectImageRangeInTree(first, last);
}

int QuenmarkTrackingDocument::ReferenceImage() const
{
    return m_Document.GetReferenceImage();
}

void QuenmarkTrackingDocument::SetReferenceImage(int index)
{
    m_Document.SetReferenceImage(index);
}

bool QuenmarkTrackingDocument::CalcStrains()
{
    // A negative index means that no reference image is set; nothing is calculated then and the
    // caller gets false. True says that the calculation was called, not what it found.
    if (m_Document.GetReferenceImage() < 0)
        return false;
    m_Document.CalcStrains(m_Document.GetStructure());
    return true;
}

void QuenmarkTrackingDocument::SetPointMode(int mode)
{
    m_Document.GetMouseModes().Set(mode);
}

void QuenmarkTrackingDocument::GetImageSelectionRect(int& left, int& top, int& right, int& bottom) const
{
    const orbisk::ImageRect rect = m_Document.GetImageSelectionRect();
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
}

void QuenmarkTrackingDocument::RefreshImageView()
{
    m_Document.RedrawImageView();
}

review::objectdata& QuenmarkTrackingDocument::Structure()
{
    return m_Document.GetStructure();
}

orbisk::CImageViewSettings& QuenmarkTrackingDocument::ViewSettings()
{
    return m_Document.GetDisplaySettings();
}

orbisk::SettingsStore& QuenmarkTrackingDocument::Profile()
{
    return m_Document.GetProfile();
}

bool QuenmarkTrackingDocument::TrackingSetExists(const std::string& name) const
{
    // The comparison is exact, so a name that differs in case counts as another set.
    const std::vector<std::string>& sets = m_Document.Test().GetTrackingSets();
    return std::find(sets.begin(), sets.end(), name) != sets.end();
}

void QuenmarkTrackingDocument::AddTrackingSet(const std::string& name)
{
    m_Document.AddTrackingSetName(name);
}

review::PointMode QuenmarkTrackingDocument::RunPointMode() const
{
    return VectorTrackPoints;
}

} // namespace quenmark
