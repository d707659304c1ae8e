/*
 * Opens a recorded test from its folder and answers questions about its axes, images and tracked
 * points. Open loads the collection, copies what it says of the test into a StoredTestLocation and
 * passes that to ReadTestFolder, which reads the files in a fixed order: axes first, then the data
 * table beside the image lists, then the logs that build on them. Faults met on the way gather in
 * m_OpenFindings and are shown in one message at the end. The later lookups depend on the image
 * list and on the unit of the table's time channel.
 */
#include "quenmark/core/stored_test.h"

#include "quenmark/core/analysis_file_io.h"
#include "quenmark/core/image_file_findings.h"

#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/axis_info_log.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "platform/message_log.h"
#include "platform/program_folder.h"
#include "platform/text_encoding.h"
#include "platform/worker_pool.h"
#include "review/folder_files.h"
#include "review/multi_set_protocol_times.h"
#include "review/tracking_set.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace quenmark {

namespace {

// The test folder's subfolder by a name read from a collection or test file.
// A name that could lead out of the test folder (a path separator, "..")
// names no folder: the test is read as if that folder were missing.
std::filesystem::path Subfolder(const std::filesystem::path& testFolder, const std::string& name)
{
    // An empty name passes and yields the test folder itself, so callers for whom empty means
    // "none" must check that first. A refused name gives an empty path, which is no directory.
    if (!name.empty() && !review::IsPlainFileName(name))
        return {};
    return testFolder / name;
}

} // namespace

// Finds the test file to open. A path that is not a folder, even one that does not exist, comes
// back unchanged. In a folder named A the file A.tst wins; otherwise the single .tst file there is
// taken, and with none or several the result is empty.
std::filesystem::path TestFileOf(const std::filesystem::path& fileOrFolder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(fileOrFolder, error))
        return fileOrFolder;
    // With a separator at its end a path has an empty file name: "Tests/A/" must be cut to
    // "Tests/A", or the file looked for would be just ".tst".
    const std::filesystem::path folder =
        fileOrFolder.has_filename() ? fileOrFolder : fileOrFolder.parent_path();
    const std::filesystem::path named = folder / (folder.filename().string() + ".tst");
    if (std::filesystem::is_regular_file(named, error))
        return named;
    std::filesystem::path only;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!review::EqualsNoCase(entry.path().extension().string(), ".tst") || !entry.is_regular_file(error))
            continue;
        if (!only.empty())
            return {};
        only = entry.path();
    }
    return only;
}

std::string NoTestFileReason(const std::filesystem::path& folder)
{
    std::error_code error;
    size_t testFiles = 0;
    // Stepping with an error code keeps a failure partway through the listing, so it can be
    // reported below instead of passing for an empty folder.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (review::EqualsNoCase(entry->path().extension().string(), ".tst"))
            ++testFiles;
    const std::string shown = orbisk::ToUtf8(folder.string());
    if (error)
        return "Cannot read the folder " + shown + ": " + error.message();
    if (testFiles > 1)
        return "Several test files (.tst) in " + shown + ": name the one to open.";
    return "No test file (.tst) to open in " + shown;
}

StoredTest::StoredTest() = default;
StoredTest::~StoredTest() = default;

// Builds the name from m_Location, so it gives a useful path only once ReadTestFolder has stored
// the location. For a test named A, "_Comments.log" leads to A_Comments.log in the logs folder.
std::filesystem::path StoredTest::LogFile(const std::string& suffix) const
{
    return review::FindFileNoCase(LogsFolder(), m_Location.testName + suffix);
}

// Returns kOpenOk or the code of the step that failed, after telling the user through ui. An empty
// hardwareFile means the Hardware.ini in the program folder.
int StoredTest::Open(const std::filesystem::path& testFile, orbisk::UiService& ui,
                     const std::filesystem::path& hardwareFile)
{
    const std::filesystem::path hardware =
        hardwareFile.empty() ? orbisk::ProgramFolder() / "Hardware.ini" : hardwareFile;
    orbisk::CollectionFile loader;
    std::string token;
    const int32_t loaded = loader.LoadRecorded(m_Collection, hardware, testFile, token);
    if (loaded == -2) {
        ui.MessageBox("ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be located in the "
                      "same\nDirectory as this Brascot executable\n",
                      "", orbisk::MB_ICONSTOP);
        return kOpenNoHardwareFile;
    }
    // Success needs both a result of 1 and a collection, since the lines below use the collection
    // without another check.
    if (loaded != 1 || !m_Collection) {
        // The reason, when the loader knows it, tells the user what to mend.
        ui.MessageBox("Error Loading Collection\n" + loader.GetFailureReason(), "", orbisk::MB_ICONSTOP);
        return kOpenCollectionFailed;
    }

    StoredTestLocation location;
    location.testFolder = m_Collection->m_TestFolder;
    location.testName = m_Collection->m_TestName;
    location.imagesFolderName = m_Collection->m_ImagesFolderName;
    location.auxiliaryImagesFolderName = m_Collection->m_AuxiliaryImagesFolderName;
    location.trackingFolderName = m_Collection->m_TrackingFolderName;
    location.collectionType = m_Collection->m_Type;
    // Without a controller the axes stay empty, which ReadAxisInfo takes as having no axis table.
    if (const orbisk::vtController* controller = m_Collection->GetController()) {
        location.controllerType = controller->GetDeviceType();
        location.axes = controller->m_Axes;
    }
    m_ProtocolTimes = std::make_unique<review::MultiSetProtocolTimes>(m_Collection->m_Protocol);
    // The timing gets a bare pointer while m_ProtocolTimes keeps the object, so the two must be
    // replaced together. This comes before ReadTestFolder, which reads the phase timing.
    m_Timing.SetProtocol(m_ProtocolTimes.get());

    const int result = ReadTestFolder(location, ui);
    // The image folders are known only after ReadTestFolder has chosen them, so the collection
    // gets them here and not with the fields above.
    if (result == kOpenOk) {
        m_Collection->m_ImageFolder = m_ImageFolder;
        m_Collection->m_AuxiliaryImageFolder = m_AuxImageFolder;
    }
    return result;
}

int StoredTest::ReadTestFolder(const StoredTestLocation& location, orbisk::UiService& ui)
{
    // Stored first because LogFile and the reading steps below take the folder, names and types
    // from it.
    m_Location = location;
    m_OpenFindings.clear();
    // Cleared because ReadDimensionsLog leaves m_Dimensions alone when the log is not valid; the
    // values of a test opened before would otherwise remain.
    m_Dimensions = SpecimenDimensions();
    m_HasAxisTable = true;
    ReadAxisInfo();
    m_Timing.ReadPhaseTiming(LogFile("_PhaseTiming.csv"));

    // Collected after ReadAxisInfo, which may fill the axes from the test's own log.
    std::vector<std::string> tableAxisNames;
    for (const orbisk::ControllerAxis& axis : m_Location.axes)
        tableAxisNames.push_back(axis.name);
    const std::filesystem::path dataFile = FindDataFile();
    // The image folders are listed and their files checked while the data
    // table is read; the lists are taken only once the table has been.
    bool tableRead = false;
    ImageLists imageLists;
    // The two tasks share no data they write: one fills m_DataTable and tableRead, the other
    // returns its lists in a local. Keep it so when adding work to either, as there is no lock.
    // Both must be done before tableRead is looked at.
    orbisk::WorkerPool::Shared().ParallelFor(2, 2, [&](size_t task) {
        if (task == 0)
            tableRead = m_DataTable.Read(dataFile, tableAxisNames);
        else
            imageLists = ReadImageLists();
    });
    if (!tableRead) {
        ui.MessageBox("Error no data file to load\n\n" + orbisk::ToUtf8(dataFile.string()), "",
                      orbisk::MB_OK);
        return kOpenNoDataFile;
    }
    for (const std::string& finding : m_DataTable.GetReadFindings())
        m_OpenFindings.push_back(orbisk::ToUtf8(dataFile.filename().string()) + ": " + finding);
    m_TrackedPoints.Read(LogsFolder(), m_Location.testName);
    // Adds the image findings after those of the data table, which sets their order in the
    // message.
    TakeImageLists(std::move(imageLists));
    ReadTrackingSetNames();
    // Needs the data table in place, because valid dimensions recompute its derived channels.
    ReadDimensionsLog();
    ReadCommentsLog();
    ReadImageScaleLog();
    // A test with faults opens, but never as if it had none.
    if (!m_OpenFindings.empty()) {
        std::string text = "The test opened, but some of its files are not as they were written:\n";
        for (const std::string& finding : m_OpenFindings)
            text += "\n" + finding;
        ui.MessageBox(text, "", orbisk::MB_ICONWARNING);
    }
    return kOpenOk;
}

// Chooses between the .csv and .xls data files by the time they were last written.
std::filesystem::path StoredTest::FindDataFile() const
{
    const std::filesystem::path csv =
        review::FindFileNoCase(m_Location.testFolder, m_Location.testName + "Data.csv");
    const std::filesystem::path xls =
        review::FindFileNoCase(m_Location.testFolder, m_Location.testName + "Data.xls");
    std::error_code csvError;
    std::error_code xlsError;
    const auto csvTime = std::filesystem::last_write_time(csv, csvError);
    const auto xlsTime = std::filesystem::last_write_time(xls, xlsError);
    // No time for the .xls, as when it does not exist, settles on the .csv. Otherwise the .xls is
    // taken if the .csv has no time or is older; equal times go to the .csv.
    if (xlsError)
        return csv;
    return csvError || xlsTime > csvTime ? xls : csv;
}

void StoredTest::ReadAxisInfo()
{
    // A test read without a controller (a micro-compression test that is its
    // template's copy, a simulated rig) knows its axes by its data channels.
    if (m_Location.axes.empty())
        m_HasAxisTable = false;
    // Only second-generation biaxial tests keep their axis table in the test folder.
    if (m_Location.collectionType != orbisk::kBiaxialCollectionType ||
        m_Location.controllerType != orbisk::kDeviceVtGen2)
        return;
    const std::filesystem::path path = LogFile("_AxisInfo.log");
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        orbisk::ReadAxisInfoLog(path, m_Location.axes);
        // Set again because the check for empty axes above may have cleared it.
        m_HasAxisTable = true;
        orbisk::MessageLog::GetInstance()->Printf("Axis information read: %zu axes\n",
                                                  m_Location.axes.size());
    } else {
        // The controller's axes may still be listed, but with the flag off GetAxisNames answers X,
        // Y, Z and GetAxisCount asks the data table.
        m_HasAxisTable = false;
    }
}

// Runs as a parallel task beside the reading of the data table. It therefore changes no member and
// hands everything back in the result, which TakeImageLists stores afterwards.
StoredTest::ImageLists StoredTest::ReadImageLists() const
{
    ImageLists lists;
    // The faults of a folder's listed images, as the open's findings.
    const auto noteFindings = [&lists](const std::filesystem::path& folder,
                                       const std::vector<review::ImageRecord>& images) {
        for (const std::string& finding : ImageFileFindings(images))
            lists.findings.push_back(orbisk::ToUtf8(folder.filename().string()) + ": " + finding);
    };
    std::error_code error;
    const std::filesystem::path primary = Subfolder(m_Location.testFolder, m_Location.imagesFolderName);
    // A missing or refused images folder falls back to the test folder, where the images are then
    // looked for.
    lists.folder = std::filesystem::is_directory(primary, error) ? primary : m_Location.testFolder;
    lists.images = review::BuildImageList(lists.folder, m_Location.testName);
    noteFindings(lists.folder, lists.images);
    for (const std::string& finding :
         CaptureLogFindings(LogFile("_ImageCapture.log"), lists.images, m_Location.testName))
        lists.findings.push_back(orbisk::ToUtf8(lists.folder.filename().string()) + ": " + finding);

    const std::filesystem::path auxiliary =
        Subfolder(m_Location.testFolder, m_Location.auxiliaryImagesFolderName);
    // The empty name needs its own test: Subfolder would turn it into the test folder, which
    // exists, and the test would seem to have a second image set.
    lists.hasSecondSet =
        !m_Location.auxiliaryImagesFolderName.empty() && std::filesystem::is_directory(auxiliary, error);
    if (lists.hasSecondSet) {
        lists.auxiliaryFolder = auxiliary;
        lists.auxiliaryImages = review::BuildImageList(auxiliary, m_Location.testName);
        noteFindings(lists.auxiliaryFolder, lists.auxiliaryImages);
    }
    return lists;
}

void StoredTest::TakeImageLists(ImageLists lists)
{
    m_ImageFolder = std::move(lists.folder);
    m_Images = std::move(lists.images);
    m_HasSecondImageSet = lists.hasSecondSet;
    m_AuxImageFolder = std::move(lists.auxiliaryFolder);
    m_AuxImages = std::move(lists.auxiliaryImages);
    // Must be emptied first, as emplace keeps an entry that is already there.
    m_ImageIndexByName.clear();
    for (size_t i = 0; i < m_Images.size(); ++i)
        m_ImageIndexByName.emplace(m_Images[i].displayName, static_cast<int>(i));
    // The value is a position in the image's own list. A name present in both sets keeps its
    // primary position, because the primary images went in first.
    for (size_t i = 0; i < m_AuxImages.size(); ++i)
        m_ImageIndexByName.emplace(m_AuxImages[i].displayName, static_cast<int>(i));
    m_OpenFindings.insert(m_OpenFindings.end(), lists.findings.begin(), lists.findings.end());
}

void StoredTest::ReadTrackingSetNames()
{
    m_TrackingSets.clear();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             Subfolder(m_Location.testFolder, m_Location.trackingFolderName), error)) {
        if (entry.is_directory(error))
            m_TrackingSets.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so sorting gives the sets steady positions.
    std::sort(m_TrackingSets.begin(), m_TrackingSets.end());
}

// Returns what the log held, valid or not, so a caller can inspect it; a record that is not valid
// does not replace the current dimensions.
SpecimenDimensions StoredTest::ReadDimensionsLog()
{
    const SpecimenDimensions dimensions = AnalysisFileIO::ReadDimensionsLog(LogFile("_Dimensions.log"));
    if (dimensions.IsValid())
        SetDimensions(dimensions);
    return dimensions;
}

void StoredTest::ReadCommentsLog()
{
    m_Comments = AnalysisFileIO::ReadCommentsLog(LogFile("_Comments.log"));
}

void StoredTest::ReadImageScaleLog()
{
    m_ImageScale = AnalysisFileIO::ReadImageScaleLog(LogFile("_ImageScale.log"));
}

// A new name goes to the end rather than into sorted order, so positions already in use stay
// right. Returns false for a name already listed.
bool StoredTest::AddTrackingSetName(const std::string& name)
{
    if (std::find(m_TrackingSets.begin(), m_TrackingSets.end(), name) != m_TrackingSets.end())
        return false;
    m_TrackingSets.push_back(name);
    return true;
}

// Takes the name off the list and touches no folder. The names after it move down by one, so
// positions held elsewhere must be looked up again.
bool StoredTest::RemoveTrackingSetName(int n)
{
    if (n < 0 || static_cast<size_t>(n) >= m_TrackingSets.size())
        return false;
    m_TrackingSets.erase(m_TrackingSets.begin() + n);
    return true;
}

// Stores any record, but recomputes the derived channels just for a valid one, since an area or
// length of -1 would give meaningless stresses and strains.
void StoredTest::SetDimensions(const SpecimenDimensions& dimensions)
{
    m_Dimensions = dimensions;
    if (m_Dimensions.IsValid())
        m_DataTable.UpdateDerivedChannels(m_Dimensions, GetAxisNames());
}

int StoredTest::GetAxisCount() const
{
    if (m_HasAxisTable)
        return static_cast<int>(m_Location.axes.size());
    return m_DataTable.GetChannelAxisCount();
}

std::vector<std::string> StoredTest::GetAxisNames() const
{
    // These three names come back whatever GetAxisCount says, so do not take the size of this list
    // for the number of axes.
    if (!m_HasAxisTable)
        return {"X", "Y", "Z"};
    std::vector<std::string> names;
    for (const orbisk::ControllerAxis& axis : m_Location.axes)
        names.push_back(axis.name);
    return names;
}

bool StoredTest::TimeChannelInMilliseconds() const
{
    return m_DataTable.FindChannelByKind(ChannelTime).unit == UnitMilliseconds;
}

// Gives null when n is outside the primary image list or when no key can be made from the image's
// time.
const std::vector<TrackedPoint>* StoredTest::GetTrackedPointsForImage(int n) const
{
    if (n < 0 || static_cast<size_t>(n) >= m_Images.size())
        return nullptr;
    const review::ImageRecord& image = m_Images[static_cast<size_t>(n)];
    int64_t key = 0;
    // The key depends on the unit of the table's time channel, so the data table must have been
    // read before.
    if (!m_TrackedPoints.ImageKey(image.time, image.timeMs, m_DataTable.FindChannelByKind(ChannelTime).unit,
                                  key))
        return nullptr;
    return m_TrackedPoints.Find(key);
}

// Searches the primary images alone, with the time taken in the unit of the table's time channel.
int StoredTest::FindImageAtTime(double time) const
{
    return review::FindImageAtTime(m_Images, time, TimeChannelInMilliseconds());
}

} // namespace quenmark
