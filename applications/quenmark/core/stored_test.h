#pragma once

#include "devices/controller_axis.h"
#include "platform/ui_service.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/specimen_dimensions.h"
#include "quenmark/core/tracked_points.h"
#include "review/image_record.h"
#include "review/protocol_timing_lookup.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {
class Collection;
}
namespace review {
class MultiSetProtocolTimes;
}

namespace quenmark {

// Where a stored test lies and what its hardware was: what reading the test
// folder needs of the test's collection.
struct StoredTestLocation
{
    std::filesystem::path testFolder;
    std::string testName;
    std::string imagesFolderName = "Images";
    std::string auxiliaryImagesFolderName = "AuxiliaryImages";
    std::string trackingFolderName = "Tracking";
    int collectionType = -1;
    int controllerType = -1;                  // -1 without a controller
    std::vector<orbisk::ControllerAxis> axes; // the controller's axis table
};

// The test file a user names: a ".tst" as it is, or the test file inside a test
// folder ("<folder>/<folder name>.tst", else the folder's only ".tst"). Empty
// when a folder holds none or several.
std::filesystem::path TestFileOf(const std::filesystem::path& fileOrFolder);
// Why TestFileOf found no test file, for the user: the folder cannot be read
// (with the system's reason), holds several test files, or none.
std::string NoTestFileReason(const std::filesystem::path& folder);

// Results of opening a stored test.
constexpr int kOpenOk = 1;
constexpr int kOpenCollectionFailed = 0;
constexpr int kOpenNoDataFile = -1;
constexpr int kOpenNoHardwareFile = -2;

// A stored test as the analysis program holds it: data table, phase timing,
// tracked points, image lists, tracking sets, specimen record and logs. Only a
// missing data table stops the open; every other file is optional.
class StoredTest
{
public:
    StoredTest();
    ~StoredTest();
    StoredTest(const StoredTest&) = delete;
    StoredTest& operator=(const StoredTest&) = delete;

    // Opens a test file: loads its collection as the machine that recorded it
    // (the hardware file, beside the program unless given, serves a test file
    // that holds no hardware), then reads the test folder.
    // kOpenNoHardwareFile and kOpenCollectionFailed show their message first.
    int Open(const std::filesystem::path& testFile, orbisk::UiService& ui,
             const std::filesystem::path& hardwareFile = {});

    // Reads the test folder in the open sequence's order (axis information,
    // phase timing, data table, tracked points, images, tracking sets,
    // dimensions with the derived channels, comments, image scale). Shows
    // "Error no data file to load" and answers kOpenNoDataFile without a data
    // table; opens a test whose files hold faults with a warning listing them.
    int ReadTestFolder(const StoredTestLocation& location, orbisk::UiService& ui);

    const StoredTestLocation& GetLocation() const { return m_Location; }
    // The test's collection after Open; null before, or when only a folder was read.
    const orbisk::Collection* GetCollection() const { return m_Collection.get(); }
    const DataTable& GetDataTable() const { return m_DataTable; }
    DataTable& GetDataTable() { return m_DataTable; }
    const review::ProtocolTimingLookup& GetTiming() const { return m_Timing; }
    review::ProtocolTimingLookup& GetTiming() { return m_Timing; }
    const TrackedPoints& GetTrackedPoints() const { return m_TrackedPoints; }
    const std::vector<review::ImageRecord>& GetImages() const { return m_Images; }
    const std::vector<review::ImageRecord>& GetAuxImages() const { return m_AuxImages; }
    // Display name -> index; the first image entered under a name keeps it.
    const std::map<std::string, int>& GetImageIndexByName() const { return m_ImageIndexByName; }
    const std::filesystem::path& GetImageFolder() const { return m_ImageFolder; }
    const std::vector<std::string>& GetTrackingSets() const { return m_TrackingSets; }
    // Appends a name not listed yet (exact comparison); false when it is.
    bool AddTrackingSetName(const std::string& name);
    // Drops name n; false out of range.
    bool RemoveTrackingSetName(int n);
    const SpecimenDimensions& GetDimensions() const { return m_Dimensions; }
    // The comments log's text, each line ended by CR LF.
    const std::string& GetComments() const { return m_Comments; }
    void SetComments(const std::string& text) { m_Comments = text; }
    // Pixels per µm of the test's images.
    double GetImageScale() const { return m_ImageScale; }
    void SetImageScale(double scale) { m_ImageScale = scale; }
    // This test's own flag: whether its second image folder exists.
    bool HasSecondImageSet() const { return m_HasSecondImageSet; }
    // What the last read of the test folder found wrong in its files, each
    // naming its file; shown to the user as a warning when the open ends.
    const std::vector<std::string>& GetOpenFindings() const { return m_OpenFindings; }
    bool HasAxisTable() const { return m_HasAxisTable; }

    // The specimen logs of the Logs folder, read again. A missing log leaves
    // no comments and the scale 1.0; a dimensions record that is not valid
    // changes nothing. The dimensions are returned as read, valid or not.
    SpecimenDimensions ReadDimensionsLog();
    void ReadCommentsLog();
    void ReadImageScaleLog();

    int GetAxisCount() const;
    // The controller's axis names with an axis table, else "X", "Y", "Z".
    std::vector<std::string> GetAxisNames() const;
    // Replaces the specimen record and recomputes the derived channels when it is valid.
    void SetDimensions(const SpecimenDimensions& dimensions);
    // The tracked points logged at image n's time; null when none.
    const std::vector<TrackedPoint>* GetTrackedPointsForImage(int n) const;
    // Index of the first image at or after `time` (in the unit of the time channel); -1 when none.
    int FindImageAtTime(double time) const;

    // The data table: "<test>Data.csv", or the tab-separated "<test>Data.xls"
    // that the control program writes when its data format option says so. A
    // folder holding both (a test recorded again in the other format) is read
    // from the one written last.
    std::filesystem::path FindDataFile() const;
    std::filesystem::path LogsFolder() const { return m_Location.testFolder / "Logs"; }
    std::filesystem::path LogFile(const std::string& suffix) const;

private:
    // The test's image folders, their images and what is wrong with their files.
    struct ImageLists
    {
        std::filesystem::path folder;
        std::vector<review::ImageRecord> images;
        bool hasSecondSet = false;
        std::filesystem::path auxiliaryFolder;
        std::vector<review::ImageRecord> auxiliaryImages;
        std::vector<std::string> findings;
    };

    void ReadAxisInfo();
    // Touches no member: it runs beside the reading of the data table.
    ImageLists ReadImageLists() const;
    void TakeImageLists(ImageLists lists);
    void ReadTrackingSetNames();
    bool TimeChannelInMilliseconds() const;

    std::unique_ptr<orbisk::Collection> m_Collection;
    std::unique_ptr<review::MultiSetProtocolTimes> m_ProtocolTimes;
    StoredTestLocation m_Location;
    SpecimenDimensions m_Dimensions;
    DataTable m_DataTable;
    review::ProtocolTimingLookup m_Timing;
    TrackedPoints m_TrackedPoints;
    std::vector<review::ImageRecord> m_Images;
    std::vector<review::ImageRecord> m_AuxImages;
    std::map<std::string, int> m_ImageIndexByName;
    std::filesystem::path m_ImageFolder;
    std::filesystem::path m_AuxImageFolder;
    std::vector<std::string> m_TrackingSets;
    std::vector<std::string> m_OpenFindings;
    std::string m_Comments;
    double m_ImageScale = 1.0;
    bool m_HasSecondImageSet = false;
    bool m_HasAxisTable = true;
};

} // namespace quenmark
