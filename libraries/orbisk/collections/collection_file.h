#pragma once

#include "collections/chart_settings.h"
#include "collections/section_line.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {

class Collection;

// Reader and writer of the collection file format: the hardware file
// "Hardware.ini", templates (.tmt) and test files (.tst), with the name tables
// and the factories of collections, devices, displays and charts.
class CollectionFile
{
public:
    CollectionFile();

    // 1 loaded, 0 failed, -2 the hardware file cannot be opened. `token` is left
    // holding the last word read. For a new test the three default charts are
    // made from `axes` (or, when empty, from the loaded controller's axis table).
    int32_t Load(std::unique_ptr<Collection>& collection, const std::filesystem::path& hardwarePath,
                 const std::filesystem::path& testPath, std::string& token, bool newTest,
                 const std::vector<ChartAxisUnits>& axes = {}, bool singleSeries = false);
    // Reads a recorded test to look at, never to run, as the machine it was
    // recorded on: with the hardware its test file holds, else with the
    // hardware file when that is of the machine kind the test's sets were made
    // for, else without hardware. Answers as Load.
    int32_t LoadRecorded(std::unique_ptr<Collection>& collection, const std::filesystem::path& hardwarePath,
                         const std::filesystem::path& testPath, std::string& token);
    // 1 written; -1 when the file could not be written (an earlier file is kept).
    int32_t Save(const std::filesystem::path& path, Collection& collection);
    // What Save writes, as text; empty when the collection cannot be written.
    std::string SaveText(Collection& collection);
    int32_t SaveHardware(const std::filesystem::path& path, Collection& collection);
    int32_t SaveTemplate(const std::filesystem::path& path, Collection& collection);

    // What the last Load skipped or could not read, one line each (an entry of
    // an unknown kind, a file that is not one, and the notices and errors
    // below): for the caller to show.
    const std::vector<std::string>& GetWarnings() const { return m_Warnings; }
    // Of the template or test file: values read otherwise than written and
    // parts ignored, each naming its line; the operator hears of them before
    // a run.
    std::vector<std::string> GetNotices() const { return m_Report.Notices(); }
    // Why the last Load answered 0; empty when it did not, or when the
    // hardware file was the reason (see GetWarnings).
    std::vector<std::string> GetErrors() const { return m_Report.Errors(); }
    // The errors, else the notices, as a message for the operator; empty when
    // the file read as written.
    std::string GetFindingsMessage() const;
    // Why the last Load failed: its errors, one a line, else the last warning.
    std::string GetFailureReason() const;
    // The name the findings give the test file: the file the user gave when
    // the test file is a copy of it (a template); its own name unless set.
    void SetShownTestFileName(std::string name) { m_ShownTestFileName = std::move(name); }
    // Larger files are no collection file; they are not read.
    static constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

    static std::string GetCollectionTypeName(int32_t code);
    static std::string GetOpticsName(int32_t code);

    int32_t CreateCollection(std::unique_ptr<Collection>& collection, int32_t type);
    int32_t CreateDevice(int32_t code, int32_t id, Collection& collection, const std::string& name = {});
    // -1 when nothing was created (an auto-detected camera that is not there).
    int32_t CreateCamera(int32_t code, int32_t id, Collection& collection, const std::string& name = {});
    // What "AutoDetectCamera" asks: camera detection of the machine's video
    // inputs unless a test sets another answer (1, 2, 3 or -1).
    void SetCameraDetection(std::function<int32_t()> detect) { m_DetectCamera = std::move(detect); }
    int32_t CreateDisplay(int32_t kind, int32_t id, Collection& collection);
    int32_t CreateChart(int32_t id, Collection& collection);

    // Name tables (exact, case-sensitive).
    std::map<std::string, int32_t> m_CollectionTypes;
    std::map<std::string, int32_t> m_DeviceTypes;
    std::map<std::string, int32_t> m_DisplayKinds;
    std::map<std::string, int32_t> m_CameraTypes;
    std::map<std::string, int32_t> m_Optics;

private:
    std::function<int32_t()> m_DetectCamera;
    std::string m_ShownTestFileName;

    enum Parts
    {
        kHardwareParts = 1,
        kDefinitionParts = 2,
        kTemplateHeader = 4,
    };

    int32_t OpenInput(const std::filesystem::path& path);
    // The collection type a file's header names; -1 when it names none or cannot be read.
    static int32_t ReadCollectionType(const std::filesystem::path& path);
    static bool IsRunnableCollectionType(int32_t type);
    // A new collection of `type` (none for a type without a class) for the test file.
    void StartCollection(std::unique_ptr<Collection>& collection, int32_t type, double version,
                         const std::filesystem::path& hardwarePath, const std::filesystem::path& testPath);
    // The collection with the hardware sections of `hardwarePath`; answers as Load.
    int32_t ReadHardware(std::unique_ptr<Collection>& collection, const std::filesystem::path& hardwarePath,
                         const std::filesystem::path& testPath, std::string& token);
    // The test file's definition sections into the collection: 1 read, 0 refused.
    int32_t ReadDefinition(Collection& collection, const std::filesystem::path& testPath, std::string& token);
    int32_t Close();
    int32_t ReadHeader(std::string& token, double& version, int32_t& type);
    // Sections until the file ends: `readKnown` reads the one in the token and
    // answers false for a section it does not know, which is skipped.
    int32_t ReadSections(std::string& token, const std::function<bool()>& readKnown);
    int32_t ReadHardwareSections(std::string& token, Collection& collection);
    int32_t ReadTestSections(std::string& token, Collection& collection);
    // An error naming the part read at `at` ("the sets were") when it was
    // made for another machine kind than the collection's (`written`; -1 any).
    void RefusePartOfAnotherMachine(const Collection& collection, int32_t written, std::streamoff at,
                                    const std::string& part);
    void SkipSection(std::string& token);
    // The code of the name after an entry's identifier; -1 when the file ends.
    // An unknown name skips its entry's line (logged and kept as a warning):
    // kSkippedEntry, with the next word in the token.
    static constexpr int32_t kSkippedEntry = -2;
    // The identifier an entry begins with; a word that is no whole number is refused.
    int32_t EntryId(const std::string& token);
    int32_t ReadEntryName(std::string& token, const std::map<std::string, int32_t>& names, const char* kind);
    void Warn(const std::string& text);
    int32_t ReadDevices(std::string& token, Collection& collection);
    int32_t ReadOptics(std::string& token, Collection& collection);
    int32_t ReadCameras(std::string& token, Collection& collection);
    int32_t ReadDisplays(std::string& token, Collection& collection);
    void ReadSimulatedRig(std::string& token, Collection& collection);
    int32_t ReadCharts(std::string& token, Collection& collection);
    int32_t ReadControls(std::string& token, Collection& collection);
    int32_t ReadHardwareOptions(std::string& token, Collection& collection);
    void WriteHardwareOptions(std::ostream& out, Collection& collection);
    int32_t Write(const std::filesystem::path& path, Collection& collection, int parts);
    bool WriteParts(std::ostream& out, Collection& collection, int parts);

    std::ifstream m_Stream;
    std::vector<std::string> m_Warnings;
    ReadReport m_Report;
};

// For each template name: the machine the template was made for (system type,
// sub-type, third code; 255 unknown) and its test mode.
struct TemplateHeader
{
    int32_t systemType = 255;
    int32_t subType = 255;
    int32_t thirdCode = 255;
    int32_t testMode = 0;
    // The machine kind its parts are made for (a collection type: its sets'
    // axes, stretch tables, data columns, charts); -1 when they name none,
    // kMixedMachineKinds when they name both.
    int32_t collectionType = -1;

    bool operator==(const TemplateHeader&) const = default;
};

// The header of one template file; the defaults when it cannot be read.
TemplateHeader ReadTemplateHeader(const std::filesystem::path& file);
int32_t TestTemplatesReadHeaders(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                 std::vector<TemplateHeader>& headers);

} // namespace orbisk
