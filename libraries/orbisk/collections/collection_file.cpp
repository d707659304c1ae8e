/*
 * Turns text files into a running collection and back: a hardware file gives the machine's
 * devices, cameras, optics and displays, a test file gives charts, controls and protocol tables.
 * Reading works on one shared stream and one shared token. Each section reader starts with the
 * token on its own BEGIN_ word and leaves it on the next one, so the readers chain without reading
 * ahead. Hardware comes first, because the collection it creates is what the definition is read
 * into and checked against. Errors gathered in the report refuse the load after the reading is
 * done, while notices merely tell the user what was changed or ignored. Writing composes the
 * chosen parts in memory before a file is touched.
 */
#include "collections/collection_file.h"

#include "cameras/camera_detection.h"
#include "cameras/industrial/dmk_models.h"
#include "cameras/uvc/uvc_models.h"
#include "cameras/virtual_camera.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collect_veltrane_tamplor.h"
#include "collections/collection.h"
#include "collections/keyword_section.h"
#include "collections/machine_fit.h"
#include "collections/not_present_camera.h"
#include "collections/not_present_device.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/labview_device.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/gen2/nubrenta.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/radds/radds_controller.h"
#include "devices/vt_controller.h"
#include "devices/vt_virtual.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/output_file.h"
#include "platform/settings_numbers.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <locale>
#include <sstream>

namespace orbisk {

namespace fs = std::filesystem;

namespace {

// The position in this list is the numeric type code, in both directions: the constructor maps
// each name to its index and GetCollectionTypeName goes back. "Biaxial" is 8 and "VeltraneTamplor"
// is 17. Inserting or reordering names would shift the codes of those behind them, so a new name
// belongs at the end.
constexpr std::array<const char*, 18> kCollectionTypes{
    "Tissue",    "Microscope",   "Test",         "Capture",         "LoadCell",        "Tamplorer",
    "Slit",      "ChickInject",  "Biaxial",      "NRClosure",       "Corvelle",        "Brenlow",
    "BrenlowEx", "LaserTamplor", "LaserScalpel", "LoadCellBiaxial", "VeltraneBiaxial", "VeltraneTamplor"};

// Position is the code here too, so "Microspin" is 2. A collection without optics holds -1, which
// is outside the list.
constexpr std::array<const char*, 4> kOptics{"Zoom70XL", "Zoom45", "Microspin", "Zoom4XDetent"};

// Only a regular file of a sane size is read: a device or a pipe would be read without end.
bool IsFileToRead(const fs::path& path, std::error_code& error)
{
    // The kind of file is tested before its size, so the size of a directory or a pipe is not
    // asked for. A failed query leaves its code in error, and the last term turns that into a
    // refusal.
    return fs::is_regular_file(path, error) && fs::file_size(path, error) <= CollectionFile::kMaxFileBytes &&
           !error;
}

void LogLine(const char* text)
{
    MessageLog::GetInstance()->Write(text);
    MessageLog::GetInstance()->Write("\n");
}

} // namespace

// Fills the name tables used to translate words of a file into codes. The lookups are exact, so a
// name that differs in case counts as unknown.
CollectionFile::CollectionFile()
{
    for (size_t i = 0; i < kCollectionTypes.size(); ++i)
        m_CollectionTypes[kCollectionTypes[i]] = static_cast<int32_t>(i);
    // These codes have gaps and are not in order, so they are written out instead of being derived
    // from position. Two names share 36, which means a code cannot be turned back into one certain
    // name from this table.
    m_DeviceTypes = {
        {"NeatPhi", 0},
        {"NeatTheta", 1},
        {"NeatDistance", 2},
        {"OptemZoom100", 3},
        {"OptemFocus100", 4},
        {"OptemZoom160", 5},
        {"OptemFocus160", 6},
        {"AMPTheta", 7},
        {"AMPPhi", 8},
        {"AMPPhiAux", 9},
        {"AMPX", 10},
        {"AMPY", 11},
        {"AMPZ", 12},
        {"AMPNewmarkX", 13},
        {"AMPNewmarkY", 14},
        {"AMPNewmarkZ", 15},
        {"AMPNewmarkTheta", 16},
        {"AMPChickPhi", 17},
        {"ZaberDistance", 18},
        {"ZaberRev4", 19},
        {"ZaberChopper", 20},
        {"LoadCell", 21},
        {"AMPPump", 22},
        {"FostecLight", 24},
        {"VolpiLight", 25},
        {"MartelThermometer", 26},
        {"TempControl", 27},
        {"FemtoJet", 28},
        {"MWManipulator", 29},
        {"OptoNCDT1700", 30},
        {"ThorSC10Shutter", 31},
        {"ICP7016LoadCells", 32},
        {"CarvII", 34},
        {"AerotechXYZ", 35},
        {"Pryllox5000", 36},
        {"EmbeddedRev1", 36},
        {"ThorTempControlTC200", 37},
        {"PiezoXYZ", 39},
        {"KeyenceGT", 40},
        {"BKMultimeter", 41},
        {"RaddsController", 63},
        {"LabviewDevice", 65},
        {"vtGen2", 66},
        {"Nubrenta", 69},
        // The simulated controller writes this name; reading it back lets a
        // hardware file name the machine that needs no hardware.
        {"vtVirtual", 68},
    };
    // A name listed here is recognised but may still have no window: CreateDisplay turns away
    // kinds outside its range, and ReadDisplays then passes over the entry.
    m_DisplayKinds = {{"Console", 0}, {"Image", 1}, {"Video", 2}, {"Timer", 3}, {"EmbryoMap", 4}};
    // DMKCamera and DMK33UXCamera share code 5, so an entry with either name makes the same camera
    // class.
    m_CameraTypes = {{"DageCamera", 0},       {"RetigaCamera", 1},     {"Sony700Camera", 2},
                     {"Sony910Camera", 3},    {"SensiCamEMCamera", 4}, {"DMKCamera", 5},
                     {"DMK33UXCamera", 5},    {"LogitechWebCam", 6},   {"VirtualCamera", 7},
                     {"AutoDetectCamera", 8}, {"See3Cam", 9},          {"DMK27AUCamera", 10},
                     {"ArducamOV9281", 11}};
    for (size_t i = 0; i < kOptics.size(); ++i)
        m_Optics[kOptics[i]] = static_cast<int32_t>(i);
}

std::string CollectionFile::GetCollectionTypeName(int32_t code)
{
    // The sign is tested before the cast, as -1 would otherwise become a huge index. "Invalid" is
    // not in the name list, so a file holding it reads back as no type.
    return code >= 0 && static_cast<size_t>(code) < kCollectionTypes.size()
               ? kCollectionTypes[static_cast<size_t>(code)]
               : "Invalid";
}

std::string CollectionFile::GetOpticsName(int32_t code)
{
    // Same bounds check as for the collection types. WriteParts leaves the optics section out for
    // -1, so that value does not reach a file as "InvalidOptics".
    return code >= 0 && static_cast<size_t>(code) < kOptics.size() ? kOptics[static_cast<size_t>(code)]
                                                                   : "InvalidOptics";
}

// ---------------------------------------------------------------- factories

int32_t CollectionFile::CreateCollection(std::unique_ptr<Collection>& collection, int32_t type)
{
    // Two types have a class in this program. For the others the pointer is left as it was and the
    // result is still 1, so a caller has to look at the pointer; StartCollection empties it
    // beforehand for that reason.
    if (type == kBiaxialCollectionType)
        collection = std::make_unique<CollectVeltraneBiaxial>();
    else if (type == kMicroCompressionCollectionType)
        collection = std::make_unique<CollectVeltraneTamplor>();
    return 1;
}

// Makes the device for a code, gives it its id and log path, and hands ownership to the
// collection. A code without a class here becomes a NotPresentDevice that keeps the name from the
// file, or the name of its type when none was given.
int32_t CollectionFile::CreateDevice(int32_t code, int32_t id, Collection& collection,
                                     const std::string& name)
{
    // Detection replaces the code before the chain below, so a detected controller gets its class
    // by the same tests as one named in the file.
    if (code == kDeviceAutoDetectController)
        code = ControllerDetectDeviceType();
    std::unique_ptr<Device> device;
    if (code == kDeviceVtVirtual)
        device = std::make_unique<vtVirtual>();
    else if (code == kDeviceVtGen2)
        device = std::make_unique<vtGen2>();
    else if (code == kDeviceNubrenta)
        device = std::make_unique<CNubrenta>();
    else if (code == kDeviceThorTempControlTC200)
        device = std::make_unique<ThorTempControlTC200>();
    else if (code == kDevicePiezoXYZ)
        device = std::make_unique<PiezoXYZ>();
    else if (code == kDeviceKeyenceGT)
        device = std::make_unique<KeyenceGT>();
    else if (code == kDeviceLabviewDevice)
        device = std::make_unique<CLabviewDevice>();
    else if (code == kDeviceVtGen1)
        device = std::make_unique<vtGen1>();
    else if (code == kDeviceRaddsController) {
        // Held by its concrete type until the name maps are set, because Calibration() is called
        // on the controller itself; after the move it is known just as a Device.
        auto stage = std::make_unique<CRaddsController>();
        // Its hardware information names cameras, optics and devices as this file does.
        stage->Calibration().SetNameMaps({m_CameraTypes, m_Optics, m_DeviceTypes});
        device = std::move(stage);
    } else
        device = std::make_unique<NotPresentDevice>(code, name.empty() ? DeviceTypeName(code) : name);
    device->SetId(id);
    // Built from the test folder and test name, so StartCollection must have filled both before a
    // device is created.
    device->SetDeviceLogPath(collection.m_TestFolder / "Logs" / collection.m_TestName);
    collection.m_Devices.emplace(id, std::move(device)); // an id already present keeps its device
    return 1;
}

// Makes the camera for a code and returns -1 when detection finds none, in which case nothing is
// added to the collection and the caller must not look the id up.
int32_t CollectionFile::CreateCamera(int32_t code, int32_t id, Collection& collection,
                                     const std::string& name)
{
    const bool detected = code == CAMERA_AUTODETECT;
    if (detected) {
        // A detection function set on this object takes the place of the built-in one.
        const int32_t kind = m_DetectCamera ? m_DetectCamera() : CameraDetectKind();
        constexpr int32_t kDetectedTypes[] = {CAMERA_DMK33UX, CAMERA_LOGITECH_WEBCAM, CAMERA_DMK27AU};
        // The detected kind counts from 1 and the table from 0, so kind 2 picks entry 1, the
        // Logitech webcam. Anything outside 1 to 3 would index past the table and is treated as no
        // camera.
        if (kind < 1 || kind > 3) {
            MessageLog::GetInstance()->Printf("AutoDetectCamera: no camera detected for camera %d\n", id);
            return -1;
        }
        code = kDetectedTypes[kind - 1];
        MessageLog::GetInstance()->Printf("AutoDetectCamera: %s detected for camera %d\n",
                                          CameraTypeName(code), id);
    }
    // A code without a class still yields a camera object, a NotPresentCamera carrying the name,
    // so the entry keeps its place in the collection.
    std::unique_ptr<Camera> camera;
    if (code == CAMERA_VIRTUAL)
        camera = std::make_unique<VirtualCamera>();
    else if (code == CAMERA_DMK33UX)
        camera = std::make_unique<DMK33UXCamera>();
    else if (code == CAMERA_DMK27AU)
        camera = std::make_unique<DMK27AUCamera>();
    else if (code == CAMERA_LOGITECH_WEBCAM)
        camera = std::make_unique<LogitechWebCam>();
    else if (code == CAMERA_SEE3CAM)
        camera = std::make_unique<CSee3Cam>();
    else if (code == CAMERA_ARDUCAM_OV9281)
        camera = std::make_unique<ArducamOV9281>();
    else
        camera = std::make_unique<NotPresentCamera>(code, detected ? CameraTypeName(code) : name);
    camera->SetId(id);
    // ReadCameras asks for this flag to decide whether settings follow the name in the file.
    camera->SetAutoDetected(detected);
    collection.m_Cameras.emplace(id, std::move(camera));
    return 1;
}

int32_t CollectionFile::CreateDisplay(int32_t kind, int32_t id, Collection& collection)
{
    // Kinds outside this range have no display object to create. Nothing is added then, and
    // ReadDisplays relies on the -1 to skip the entry instead of looking it up.
    if (kind < DisplayConsole || kind > DisplayVideo)
        return -1;
    auto display = CreateDisplayObject(kind);
    display->m_Id = id;
    collection.m_Displays.emplace(id, std::move(display));
    return 1;
}

int32_t CollectionFile::CreateChart(int32_t id, Collection& collection)
{
    // A chart already present under this id stays, so creating it again is harmless and loses no
    // settings.
    collection.m_Charts.emplace(id, std::make_unique<ChartSettings>(id));
    return 1;
}

// ---------------------------------------------------------------- loading

int32_t CollectionFile::OpenInput(const fs::path& path)
{
    // The same stream serves the hardware file and then the test file. Closing a stream that has
    // no open file sets its fail bit, so the state is cleared after the close, not before.
    m_Stream.close();
    m_Stream.clear();
    std::error_code error;
    if (!IsFileToRead(path, error)) {
        // Works out which of three reasons to tell: missing, not a regular file, or too large. The
        // order matters, because a missing file is also not a regular one and would otherwise be
        // described wrongly.
        const bool regular = fs::is_regular_file(path, error);
        MessageLog::GetInstance()->Write("Cannot open input file.\n");
        Warn(!fs::exists(path, error) ? "The file " + path.string() + " does not exist."
             : !regular               ? path.string() + " is not a regular file."
                                      : "The file " + path.string() + " is too large for a collection file.");
        return 0;
    }
    // Binary mode keeps line ends untranslated, so the positions taken with tellg for the findings
    // are plain byte offsets.
    m_Stream.open(path, std::ios::in | std::ios::binary);
    if (!m_Stream.is_open()) {
        MessageLog::GetInstance()->Write("Cannot open input file.\n");
        Warn("The file " + path.string() + " cannot be opened: " + std::strerror(errno) + ".");
        return 0;
    }
    // A stream starts with the global locale, under which a decimal comma could be expected. The
    // classic locale reads 1.5 the same on every machine.
    m_Stream.imbue(std::locale::classic());
    return 1;
}

// Logs the text and also keeps it, so the caller can show it after the load. GetFailureReason
// falls back on the last text kept here.
void CollectionFile::Warn(const std::string& text)
{
    MessageLog::GetInstance()->Write(text + "\n");
    m_Warnings.push_back(text);
}

int32_t CollectionFile::Close()
{
    m_Stream.close();
    m_Stream.clear();
    return 1;
}

// Loads a machine and then either a new test's default charts or the definition in the test file.
// Returns 1 when usable, 0 when refused and -2 when the hardware file cannot be opened. With
// newTest set, testPath just supplies the folder and name and is not read.
int32_t CollectionFile::Load(std::unique_ptr<Collection>& collection, const fs::path& hardwarePath,
                             const fs::path& testPath, std::string& token, bool newTest,
                             const std::vector<ChartAxisUnits>& axes, bool singleSeries)
{
    // Findings belong to one load. Left over from an earlier one, an error would make ReadHardware
    // refuse a good file.
    m_Warnings.clear();
    m_Report.Clear();
    if (const int32_t read = ReadHardware(collection, hardwarePath, testPath, token); read != 1)
        return read;
    if (newTest) {
        // Units passed by the caller win. Otherwise they come from the controller's axes, one pair
        // per axis; with no controller the list stays empty and the charts get their defaults from
        // that.
        std::vector<ChartAxisUnits> units = axes;
        if (units.empty()) {
            if (const vtController* controller = collection->GetController())
                for (const ControllerAxis& axis : controller->m_Axes)
                    units.push_back({ControllerAxisPositionUnit(axis), ControllerAxisLoadUnit(axis)});
        }
        for (int32_t id : {1, 2, 3}) {
            CreateChart(id, *collection);
            collection->m_Charts[id]->InitDefaults(units, singleSeries);
        }
        return 1;
    }
    return ReadDefinition(*collection, testPath, token);
}

// Loads a test that may have been recorded on another machine. The kind of machine is taken from
// the test file itself where it has a header, otherwise from its sets, and the local hardware file
// serves when the two kinds agree or cannot be compared.
int32_t CollectionFile::LoadRecorded(std::unique_ptr<Collection>& collection, const fs::path& hardwarePath,
                                     const fs::path& testPath, std::string& token)
{
    m_Warnings.clear();
    m_Report.Clear();
    int32_t read = 0;
    // The same file is then read twice, once for hardware and once for the definition. Each pass
    // skips the sections that belong to the other.
    if (IsRunnableCollectionType(ReadCollectionType(testPath))) {
        // A test file written as its run started carries that machine's hardware.
        read = ReadHardware(collection, testPath, testPath, token);
        // Nothing is ever written over this machine's hardware file from it.
        if (collection)
            collection->m_HardwareFilePath.clear();
    } else {
        // A test file that is its template's copy names its machine kind only by its sets.
        std::error_code error;
        // Becomes -1 when the file cannot be read, which leads to the ordinary hardware path
        // below.
        const int32_t setsType =
            IsFileToRead(testPath, error) ? ReadTemplateHeader(testPath).collectionType : -1;
        // An unreadable hardware file gives -1 here, which is not runnable, so ReadHardware gets
        // to open it and report why it fails.
        const int32_t hardwareType = ReadCollectionType(hardwarePath);
        // When the sets are micro-compression and this machine is biaxial, a bare
        // micro-compression collection is started without devices and with an empty hardware path.
        // Read into the local machine's collection, the sets would be refused as belonging to
        // another machine.
        if (setsType >= 0 && IsRunnableCollectionType(hardwareType) && hardwareType != setsType) {
            StartCollection(collection, setsType, 1.0, {}, testPath);
            read = 1;
        } else {
            read = ReadHardware(collection, hardwarePath, testPath, token);
        }
    }
    return read == 1 ? ReadDefinition(*collection, testPath, token) : read;
}

// Finds the collection type named in a file's header without loading the file. Returns -1 for a
// file that cannot be read, has no BEGIN_FILE, names no collection before its first section, or
// names an unknown one.
int32_t CollectionFile::ReadCollectionType(const fs::path& path)
{
    std::error_code error;
    if (!IsFileToRead(path, error))
        return -1;
    std::ifstream in(path, std::ios::in | std::ios::binary);
    // A separate object supplies the name table, and the file has its own stream, so a load in
    // progress keeps its place.
    CollectionFile names;
    std::string word;
    // If BEGIN_FILE is missing this loop uses up the stream, the next loop finds nothing and the
    // result is -1.
    while (NextToken(in, word) && word != "BEGIN_FILE") {
    }
    while (NextToken(in, word) && !IsSectionStart(word)) {
        if (word == "Collection") {
            const auto it = names.m_CollectionTypes.find(ReadWord(in));
            return it != names.m_CollectionTypes.end() ? it->second : -1;
        }
    }
    return -1;
}

bool CollectionFile::IsRunnableCollectionType(int32_t type)
{
    // Must list the same types for which CreateCollection makes an object. A type accepted here
    // without a class there would leave callers with an empty pointer.
    return type == kBiaxialCollectionType || type == kMicroCompressionCollectionType;
}

// Replaces the collection with an empty one of the given type and fills in its paths. The pointer
// is empty afterwards if the type has no class.
void CollectionFile::StartCollection(std::unique_ptr<Collection>& collection, int32_t type, double version,
                                     const fs::path& hardwarePath, const fs::path& testPath)
{
    // CreateCollection leaves the pointer alone for a type it does not know, so without this reset
    // the previous collection would pass for the new one.
    collection.reset();
    CreateCollection(collection, type);
    if (!collection)
        return;
    collection->m_Version = version;
    collection->m_TestFilePath = testPath;
    collection->m_HardwareFilePath = hardwarePath;
    collection->m_TestFolder = testPath.has_parent_path() ? testPath.parent_path() : testPath;
    // The stem drops the folder and the last extension: "runs/Sample7.txt" gives the name
    // "Sample7". Device log paths are built from it.
    collection->m_TestName = testPath.stem().string();
    collection->m_DefinitionModified = false;
}

// Opens the hardware file, creates the collection its header names and fills it. A result of 0 can
// leave a partly filled collection behind, so callers go by the result and not by the pointer.
int32_t CollectionFile::ReadHardware(std::unique_ptr<Collection>& collection, const fs::path& hardwarePath,
                                     const fs::path& testPath, std::string& token)
{
    if (!OpenInput(hardwarePath))
        return -2;
    m_Report.SetSource(hardwarePath.string());
    double version = 1.0;
    // Stays -1 if the header names no known collection. StartCollection then leaves the pointer
    // empty and the message says "Invalid".
    int32_t type = -1;
    if (!ReadHeader(token, version, type)) {
        Warn("The hardware file " + hardwarePath.string() + " has no BEGIN_FILE header.");
        Close();
        return 0;
    }
    StartCollection(collection, type, version, hardwarePath, testPath);
    if (!collection) {
        Warn("Collection type " + GetCollectionTypeName(type) + " cannot run in this program.");
        Close();
        return 0;
    }
    if (!ReadHardwareSections(token, *collection)) {
        Warn("The hardware file " + hardwarePath.string() + " holds a section this program does not know.");
        Close();
        return 0;
    }
    // A machine whose settings cannot be read as written is never run with others.
    if (m_Report.HasErrors()) {
        Close();
        // Copied straight into the warnings instead of through Warn, so these texts are kept for
        // the caller but not logged at this point.
        for (const std::string& error : m_Report.Errors())
            m_Warnings.push_back(error);
        return 0;
    }
    // Runs after the sections are read, when the devices named by the file are in the collection.
    if (auto* micro = dynamic_cast<CollectVeltraneTamplor*>(collection.get()))
        micro->DetectHardwareKind();
    if (type == kBiaxialCollectionType && collection->FindControllerId(true) != kNotPresentId) {
        // Finding a controller id does not promise a controller object, hence the null test and
        // the compensation of 0. This happens before the test file is read, so whatever its
        // controls section sets comes later and prevails.
        const vtController* controller = collection->GetController();
        collection->m_Parameters.m_SystemCompensation =
            controller ? controller->GetDefaultSystemCompensation() : 0;
        // The saved copy follows the change, so the default just taken from the controller does
        // not show as a difference between the two.
        collection->m_SavedParameters = collection->m_Parameters;
    }
    Close();
    return 1;
}

// Reads the test file into a collection that already exists. Unlike ReadHardware it returns 0, not
// -2, when the file cannot be opened.
int32_t CollectionFile::ReadDefinition(Collection& collection, const fs::path& testPath, std::string& token)
{
    if (!OpenInput(testPath))
        return 0;
    // Findings name the file by m_ShownTestFileName when that is set, otherwise by the file name
    // without its folder.
    m_Report.SetSource(m_ShownTestFileName.empty() ? testPath.filename().string() : m_ShownTestFileName);
    const int32_t read = ReadTestSections(token, collection);
    Close();
    if (!read)
        Warn("The test file " + testPath.string() + " holds a section this program does not know.");
    for (const std::string& notice : m_Report.Notices())
        Warn(notice);
    // A definition that cannot be read as written is never run with other
    // values. The caller tells the refusal: logged here too, it was told twice.
    for (const std::string& error : m_Report.Errors())
        m_Warnings.push_back(error);
    // Both conditions count: the sections were read to the end, and no value in them was reported
    // as an error. Notices alone do not refuse the file.
    return read && !m_Report.HasErrors() ? 1 : 0;
}

// Builds one text for the user from the report. Errors hide notices, since changes to a test that
// is refused do not matter; with neither, the text is empty.
std::string CollectionFile::GetFindingsMessage() const
{
    const bool refused = m_Report.HasErrors();
    const std::vector<std::string> findings = refused ? m_Report.Errors() : m_Report.Notices();
    if (findings.empty())
        return {};
    // The heading ends in a line break and each finding begins with one, which leaves a blank line
    // between the heading and the first finding.
    std::string text = refused ? "The test cannot be used as its file is written:\n"
                               : "The test file was read with these changes:\n";
    for (const std::string& finding : findings)
        text += "\n" + finding;
    return text;
}

std::string CollectionFile::GetFailureReason() const
{
    // Failures such as a missing file or header are told through Warn and do not reach the report,
    // so the latest warning stands in for them.
    if (!m_Report.HasErrors())
        return m_Warnings.empty() ? std::string() : m_Warnings.back();
    std::string reasons;
    // The break goes before each error except the first, so the text has no line break at its end.
    for (const std::string& error : m_Report.Errors())
        reasons += (reasons.empty() ? "" : "\n") + error;
    return reasons;
}

// Reads the header's version and collection type. Values it does not find keep what the caller put
// in them, and the token ends on the first section start, where ReadSections picks it up.
int32_t CollectionFile::ReadHeader(std::string& token, double& version, int32_t& type)
{
    // The token is tested before anything is read, so a caller that has already read BEGIN_FILE
    // does not lose the header.
    while (token != "BEGIN_FILE") {
        if (!NextToken(m_Stream, token))
            return 0;
    }
    while (NextToken(m_Stream, token) && !IsSectionStart(token)) {
        if (token == "Version") {
            SettingsNumbers(m_Stream, &m_Report).Double(token, ReadWord(m_Stream), version);
        } else if (token == "Collection") {
            // An unknown name is not reported here. The type just stays as it was, and
            // ReadHardware refuses the collection later.
            const auto it = m_CollectionTypes.find(ReadWord(m_Stream));
            if (it != m_CollectionTypes.end())
                type = it->second;
        }
    }
    return 1;
}

void CollectionFile::SkipSection(std::string& token)
{
    // Drops words until the next section start, which stays in the token for the caller's next
    // round, or until the stream ends.
    while (NextToken(m_Stream, token) && !IsSectionStart(token)) {
    }
}

// Runs through the sections of a file. The callback returns true after reading a section it knows,
// with the token moved on to the next one, and false for a section it leaves to be skipped.
// Returns 0 when the token is lost between sections.
int32_t CollectionFile::ReadSections(std::string& token, const std::function<bool()>& readKnown)
{
    // After ReadHeader the token already stands on a section and nothing is read here. A file with
    // no section at all counts as read.
    while (!IsSectionStart(token)) {
        if (!NextToken(m_Stream, token))
            return 1;
    }
    // Tests fail() and not eof(): reading the last word can already reach the end of the file
    // while that word still has to be handled.
    while (!m_Stream.fail()) {
        if (readKnown())
            continue;
        // A section the callback does not know is skipped. That lets a hardware pass and a
        // definition pass share one file.
        if (IsSectionStart(token)) {
            SkipSection(token);
        } else {
            // The token is an ordinary word here, so a reader stopped in the middle of its
            // section. A BEGIN_HEADER with five words instead of four ends up here on the fifth.
            LogLine("Unknown BEGIN_ statement in datafile\n...Exiting\n");
            return 0;
        }
    }
    return 1;
}

int32_t CollectionFile::ReadHardwareSections(std::string& token, Collection& collection)
{
    // Returning false passes the section to the skipping in ReadSections, which is how charts and
    // tables in a full test file are passed over on this pass.
    return ReadSections(token, [&] {
        if (token == "BEGIN_DEVICES")
            ReadDevices(token, collection);
        else if (token == "BEGIN_CAMERAS")
            ReadCameras(token, collection);
        else if (token == "BEGIN_OPTICS")
            ReadOptics(token, collection);
        else if (token == "BEGIN_DISPLAYS")
            ReadDisplays(token, collection);
        else if (token == "BEGIN_SIMULATEDRIG")
            ReadSimulatedRig(token, collection);
        else
            return false;
        return true;
    });
}

// Reports an error when a part of the file was written for another kind of machine. Reading goes
// on, so the user learns of further errors too, and ReadDefinition refuses the file at the end.
// The position is taken by the caller before the part is read, so the finding points at its start.
void CollectionFile::RefusePartOfAnotherMachine(const Collection& collection, int32_t written,
                                                std::streamoff at, const std::string& part)
{
    if (const std::string refusal = OtherMachineKindRefusal(part, written, collection.m_Type);
        !refusal.empty())
        m_Report.Error(m_Stream, at, refusal);
}

int32_t CollectionFile::ReadTestSections(std::string& token, Collection& collection)
{
    // The token still holds the last word of the hardware pass. If that were a section start,
    // ReadSections would take it for one of this file.
    token.clear();
    // Reads a table section: header once, then rows until the next section.
    const auto readTable = [&](auto& table, auto readHeader, auto readRow) {
        // Moves from the section name to the first word of the header. The test that follows keeps
        // an empty section from having the next section's name read as its header.
        NextToken(m_Stream, token);
        if (InSection(m_Stream, token))
            (table.*readHeader)(m_Stream, token, &m_Report);
        while (InSection(m_Stream, token))
            (table.*readRow)(m_Stream, token, &m_Report);
    };
    // A stretch instruction table stretches the planar axes, which no test
    // of this program runs from it.
    const auto readStretchTable = [&](StretchInstructionTable& table) {
        // Copied because reading the table moves the token on, and the messages need the section's
        // own name.
        const std::string section = token;
        const std::streamoff at = m_Stream.tellg();
        // Rows are counted as a difference, as the table may already hold some from an earlier
        // section: 2 before and 5 after means this section gave 3.
        const size_t before = table.GetRowCount();
        readTable(table, &StretchInstructionTable::ReadHeader, &StretchInstructionTable::ReadRow);
        const size_t rows = table.GetRowCount() - before;
        RefusePartOfAnotherMachine(collection, MachineKindOfStretchTable(rows), at,
                                   "the stretch table " + section + " was");
        if (rows > 0 && collection.m_Type == kBiaxialCollectionType)
            m_Report.Notice(m_Stream, at, section + " is " + NotUsedByText(collection.m_Type) + ".");
    };
    const int32_t read = ReadSections(token, [&] {
        if (token == "BEGIN_HEADER") {
            // Drops the four values WriteParts puts after BEGIN_HEADER. The count must match the
            // writer, or the word left over would end the reading as an unknown statement.
            for (int i = 0; i < 4; ++i)
                ReadWord(m_Stream);
            NextToken(m_Stream, token);
        } else if (token == "BEGIN_CONTROLS") {
            ReadControls(token, collection);
        } else if (token == "BEGIN_ROUND") {
            const std::streamoff at = m_Stream.tellg();
            // Compared again after reading, so an empty BEGIN_ROUND gives no notice.
            const size_t before = collection.m_RoundTable.GetRowCount();
            readTable(collection.m_RoundTable, &RoundTable::ReadHeader, &RoundTable::ReadRow);
            if (collection.m_RoundTable.GetRowCount() > before)
                m_Report.Notice(m_Stream, at, "BEGIN_ROUND is " + NotUsedByText(collection.m_Type) + ".");
        } else if (token == "BEGIN_HARDWAREOPTS") {
            ReadHardwareOptions(token, collection);
        } else if (token == "BEGIN_MULTICYCLE") {
            readStretchTable(collection.m_MultiCycleTable);
        } else if (token == "BEGIN_MULTISET") {
            const std::streamoff at = m_Stream.tellg();
            readTable(collection.m_Protocol, &MultiSetProtocol::ReadHeader, &MultiSetProtocol::ReadSetRow);
            // Read on, a micro-compression set's Z ramp would become an X
            // stretch and a biaxial set's stretches would be dropped.
            RefusePartOfAnotherMachine(collection, collection.m_Protocol.ColumnsCollectionType(), at,
                                       "the sets were");
            // Values this kind of machine does not use are told as notices, which leaves the test
            // usable.
            for (const std::string& unused : UnusedProtocolValues(collection.m_Type, collection.m_Protocol))
                m_Report.Notice(m_Stream, at, unused + ".");
        } else if (token == "BEGIN_PRECONDITIONING") {
            readStretchTable(collection.m_PreconditioningTable);
        } else if (token == "BEGIN_PRELOAD") {
            readStretchTable(collection.m_PreloadTable);
        } else if (token == "BEGIN_CHARTS") {
            ReadCharts(token, collection);
        } else {
            return false;
        }
        return true;
    });
    // The micro-compression test has no sequence to edit: it runs the sets of its file.
    if (read && collection.m_Type == kMicroCompressionCollectionType &&
        collection.m_Protocol.GetSetCount() == 0)
        m_Report.FileError("the file gives the test no set, and a micro-compression test runs only the sets "
                           "of its file: nothing would be run");
    return read;
}

// Takes the entry number from the token the section loop has already read. A word that is not a
// number is left to the number reader to report.
int32_t CollectionFile::EntryId(const std::string& token)
{
    int32_t id = 0;
    SettingsNumbers(m_Stream, &m_Report).Int("Identifier", token, id);
    return id;
}

// Reads the name after an entry's number. Returns its code with the token still on the name, -1
// when the stream ends, or kSkippedEntry with the token already on the next entry, so the caller
// must then continue without reading another word.
int32_t CollectionFile::ReadEntryName(std::string& token, const std::map<std::string, int32_t>& names,
                                      const char* kind)
{
    // Kept for the message, because the token is overwritten by the name.
    const std::string id = token;
    if (!NextToken(m_Stream, token))
        return -1;
    // Tries one word after another on the same line. For "3 Foo LoadCell" the word Foo is
    // reported, LoadCell matches and 21 is returned; for "3 Foo" alone the line ends and entry 3
    // is skipped.
    for (;;) {
        const auto it = names.find(token);
        if (it != names.end())
            return it->second;
        Warn(std::string("Unrecognized ") + kind + " Name in Data File: " + token);
        // The next word of the same line may name the entry; the line end
        // closes it, so one unknown entry never takes the entries after it.
        while (m_Stream.peek() == ' ' || m_Stream.peek() == '\t')
            m_Stream.get();
        // Only blanks and tabs were passed over above. Ordinary word reading would also run over
        // the line end and take the next entry's number for a name.
        const int next = m_Stream.peek();
        if (next == '\n' || next == '\r' || next == std::char_traits<char>::eof()) {
            RestOfLineWords(m_Stream);
            NextToken(m_Stream, token);
            Warn(std::string(kind) + " entry " + id + " skipped.");
            return kSkippedEntry;
        }
        NextToken(m_Stream, token);
    }
}

// Reads entries of number, name and settings until the next section. Each device reads its own
// settings and must leave the token on the next entry or section, since this loop reads nothing in
// between.
int32_t CollectionFile::ReadDevices(std::string& token, Collection& collection)
{
    NextToken(m_Stream, token);
    while (InSection(m_Stream, token)) {
        const int32_t id = EntryId(token);
        const int32_t code = ReadEntryName(token, m_DeviceTypes, "Device");
        if (code == kSkippedEntry)
            continue;
        if (code < 0)
            return 1;
        CreateDevice(code, id, collection, token);
        Device& device = *collection.m_Devices.at(id);
        // The report is lent for this one call and taken back afterwards, as the device lives on
        // in the collection and may outlast this object.
        device.SetSettingsFindings(&m_Report);
        device.ReadSettings(m_Stream, id, token);
        device.SetSettingsFindings(nullptr);
    }
    return 1;
}

void CollectionFile::ReadSimulatedRig(std::string& token, Collection& collection)
{
    // Takes a single word, the rig's name. An empty section leaves the token on the next section
    // start, so that word is not mistaken for a rig.
    if (NextToken(m_Stream, token) && !IsSectionStart(token)) {
        collection.m_SimulatedRig = token;
        NextToken(m_Stream, token);
    }
}

int32_t CollectionFile::ReadDisplays(std::string& token, Collection& collection)
{
    NextToken(m_Stream, token);
    while (InSection(m_Stream, token)) {
        const int32_t id = EntryId(token);
        const int32_t kind = ReadEntryName(token, m_DisplayKinds, "Display");
        if (kind == kSkippedEntry)
            continue;
        if (kind < 0)
            return 1;
        if (CreateDisplay(kind, id, collection) < 0) {
            // A kind without a window class: its entry is skipped.
            MessageLog::GetInstance()->Printf("Display kind %s is not supported; entry %d skipped\n",
                                              token.c_str(), id);
            // The entry's settings have no object to read them, so the rest of the line is dropped
            // and the token moved to the next entry.
            RestOfLineWords(m_Stream);
            NextToken(m_Stream, token);
            continue;
        }
        Display& display = *collection.m_Displays.at(id);
        display.SetSettingsFindings(&m_Report);
        display.ReadSettings(m_Stream, id, token);
        display.SetSettingsFindings(nullptr);
    }
    return 1;
}

int32_t CollectionFile::ReadCameras(std::string& token, Collection& collection)
{
    NextToken(m_Stream, token);
    while (InSection(m_Stream, token)) {
        const int32_t id = EntryId(token);
        const int32_t code = ReadEntryName(token, m_CameraTypes, "Camera");
        if (code == kSkippedEntry)
            continue;
        if (code < 0)
            return 1;
        if (CreateCamera(code, id, collection, token) < 0) {
            // No camera was made, so the id must not be looked up below. The token still holds the
            // name and has to move on, or the loop would take it for the next entry's number.
            NextToken(m_Stream, token);
            continue;
        }
        Camera& camera = *collection.m_Cameras.at(id);
        // Nothing is read from the file for a detected camera: the word after its name is taken as
        // the start of the next entry.
        if (camera.IsAutoDetected()) {
            NextToken(m_Stream, token);
        } else {
            camera.SetSettingsFindings(&m_Report);
            camera.ReadSettings(m_Stream, id, token);
            camera.SetSettingsFindings(nullptr);
        }
    }
    return 1;
}

int32_t CollectionFile::ReadOptics(std::string& token, Collection& collection)
{
    NextToken(m_Stream, token);
    while (InSection(m_Stream, token)) {
        // The token holds the entry's number, which is not used; the name is the word after it.
        // With several entries the last known name stays, and an unknown one changes nothing.
        const std::string name = ReadWord(m_Stream);
        const auto it = m_Optics.find(name);
        if (it != m_Optics.end())
            collection.m_OpticsCode = it->second;
        else
            MessageLog::GetInstance()->Printf("Unrecognized Optics Name in Data File: %s\n", name.c_str());
        NextToken(m_Stream, token);
    }
    return 1;
}

int32_t CollectionFile::ReadCharts(std::string& token, Collection& collection)
{
    NextToken(m_Stream, token);
    while (InSection(m_Stream, token)) {
        // Taken before the chart is read, so a refusal points at the chart and not at what comes
        // after it.
        const std::streamoff at = m_Stream.tellg();
        const int32_t id = EntryId(token);
        // A repeated id gets no second chart; its settings are read into the one already there.
        CreateChart(id, collection);
        ChartSettings& chart = *collection.m_Charts.at(id);
        chart.Read(m_Stream, id, token, &m_Report);
        RefusePartOfAnotherMachine(collection, MachineKindOfChart(chart), at,
                                   "chart " + FormatInt(id) + " (its Y series) was");
    }
    return 1;
}

int32_t CollectionFile::ReadControls(std::string& token, Collection& collection)
{
    NextToken(m_Stream, token);
    while (InSection(m_Stream, token)) {
        // ReadKey moves the token past the key's values, while the checks below still need the
        // key.
        const std::string key = token;
        const std::streamoff at = m_Stream.tellg();
        CollectionParameters& parameters = collection.m_Parameters;
        const bool known = parameters.ReadKey(m_Stream, key, token, &m_Report);
        // Keeps the saved copy equal to what the file gave, so a test just loaded shows no
        // difference between the two.
        collection.m_SavedParameters = parameters;
        // The data columns are the one key that tells which machine wrote the controls. Other keys
        // give -1 and go to the notice check.
        const int32_t written =
            key == "OutputColumns" ? MachineKindOfOutputColumns(parameters.m_OutputColumns) : -1;
        // Columns of another machine are an error and end the matter. A known key this machine
        // does not use is just a notice, and an unknown key gets no notice here.
        if (written >= 0 && written != collection.m_Type)
            RefusePartOfAnotherMachine(collection, written, at, "the data columns were");
        else if (known && !UsesControlKey(collection.m_Type, key))
            m_Report.Notice(m_Stream, at, key + " is " + NotUsedByText(collection.m_Type) + ".");
    }
    return 1;
}

// ---------------------------------------------------------------- writing

int32_t CollectionFile::Save(const fs::path& path, Collection& collection)
{
    // Writes hardware and definition into one file, the form LoadRecorded can read without this
    // machine's hardware file.
    return Write(path, collection, kHardwareParts | kDefinitionParts);
}

std::string CollectionFile::SaveText(Collection& collection)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // An empty text means the parts could not be written, so a half-written one is not handed out.
    return WriteParts(out, collection, kHardwareParts | kDefinitionParts) ? out.str() : std::string();
}

int32_t CollectionFile::SaveHardware(const fs::path& path, Collection& collection)
{
    return Write(path, collection, kHardwareParts);
}

int32_t CollectionFile::SaveTemplate(const fs::path& path, Collection& collection)
{
    // BEGIN_FILE belongs to the hardware parts and is left out here. ReadCollectionType therefore
    // gives -1 for a template, and LoadRecorded goes by its sets.
    return Write(path, collection, kTemplateHeader | kDefinitionParts);
}

int32_t CollectionFile::Write(const fs::path& path, Collection& collection, int parts)
{
    // The file is replaced whole or not at all, only where the user may write
    // it, and keeps its permissions (a template kept read-only, a folder of
    // templates shared by a group).
    std::ostringstream out(std::ios::out | std::ios::binary);
    out.imbue(std::locale::classic());
    // The text is complete before the file is opened for writing. If WriteParts fails, the second
    // call is not made and the existing file stays as it was.
    if (!WriteParts(out, collection, parts) || !WriteWholeFile(path, out.view())) {
        MessageLog::GetInstance()->Printf("Cannot write file %s\n", path.string().c_str());
        return -1;
    }
    return 1;
}

// Writes the parts chosen by the bits in parts, in a fixed order. It returns false when the
// protocol cannot be written, and the text so far must then be thrown away.
bool CollectionFile::WriteParts(std::ostream& out, Collection& collection, int parts)
{
    if (parts & kHardwareParts) {
        out << "BEGIN_FILE\n\tVersion 1.0\n\tCollection " << GetCollectionTypeName(collection.m_Type) << '\n';
        out << "\nBEGIN_BLOCK\n";
        // A simulated rig's devices and camera are made anew each time.
        const bool simulated = !collection.m_SimulatedRig.empty();
        // The rig's name replaces the device and camera sections. Optics and displays are still
        // written for a simulated rig.
        if (simulated)
            out << "\nBEGIN_SIMULATEDRIG\n\t" << collection.m_SimulatedRig << '\n';
        if (!collection.m_Devices.empty() && !simulated) {
            out << "\nBEGIN_DEVICES\n";
            for (auto& [id, device] : collection.m_Devices)
                device->WriteSettings(out);
        }
        if (!collection.m_Cameras.empty() && !simulated) {
            out << "\nBEGIN_CAMERAS\n";
            for (auto& [id, camera] : collection.m_Cameras)
                camera->WriteSettings(out);
        }
        // The leading 1 is the entry number, which ReadOptics passes over before it reads the
        // name.
        if (collection.m_OpticsCode != -1)
            out << "\nBEGIN_OPTICS\n1\t" << GetOpticsName(collection.m_OpticsCode) << '\n';
        if (!collection.m_Displays.empty()) {
            out << "\nBEGIN_DISPLAYS\n";
            for (auto& [id, display] : collection.m_Displays)
                display->WriteSettings(out);
        }
    }
    if ((parts & kTemplateHeader) && collection.m_Type == kBiaxialCollectionType) {
        // Four values follow the section name, and ReadTestSections drops exactly four words when
        // it reads them back. A change here has to be made there as well.
        out << "\nBEGIN_HEADER\t" << ControllerSystemType.load() << ' '
            << static_cast<int>(ControllerSubType.load()) << ' '
            << static_cast<int>(ControllerThirdCode.load()) << ' ' << ControllerTestMode.load() << '\n';
    }
    if (!(parts & kDefinitionParts))
        return true;
    // Stays 0 for machines other than biaxial; both the controls and the protocol are written with
    // this count.
    const int axisCount = collection.m_Type == kBiaxialCollectionType ? collection.GetAxisCount() : 0;
    if (!collection.m_Charts.empty()) {
        out << "\nBEGIN_CHARTS\n";
        for (auto& [id, chart] : collection.m_Charts)
            chart->Write(out);
    }
    // Options and controls are written for every definition, while the tables below appear only
    // when they have rows or sets, so an unused table leaves no empty section.
    out << "\nBEGIN_HARDWAREOPTS\n";
    WriteHardwareOptions(out, collection);
    out << "\nBEGIN_CONTROLS\n";
    collection.m_Parameters.Write(out, collection.m_Type, axisCount);
    if (collection.m_MultiCycleTable.GetRowCount() > 0) {
        out << "\nBEGIN_MULTICYCLE\n";
        collection.m_MultiCycleTable.Write(out);
    }
    if (collection.m_Protocol.GetSetCount() > 0) {
        out << "\nBEGIN_MULTISET\n";
        // Giving up here makes Write return -1 without replacing the file, so a protocol cut short
        // does not reach the disk.
        if (!collection.m_Protocol.Write(out, collection.m_Type, axisCount))
            return false;
    }
    if (collection.m_RoundTable.GetRowCount() > 0) {
        out << "\nBEGIN_ROUND\n";
        collection.m_RoundTable.Write(out);
    }
    return true;
}

} // namespace orbisk
