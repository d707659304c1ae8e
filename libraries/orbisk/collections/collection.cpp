/*
 * Owns a test's devices, cameras, displays and charts in maps keyed by id, and drives each kind by
 * walking its map in id order. Devices are connected, then initialized; these two sweeps report
 * failure and share one stored fault text, while the other sweeps return 1 whatever happens to a
 * single object. Lookups return an id or a sentinel that the getters turn into null, so the two
 * can be chained. Teardown runs from displays through cameras to devices, because a display refers
 * to its camera.
 */
#include "collections/collection.h"

#include "collections/collection_file.h"
#include "devices/accessories/keyence_gt.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/serial_port_list.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <locale.h>
#include <thread>

namespace orbisk {

// Takes half the hardware threads as workers, but at least one: 8 threads give 4, while 1 thread,
// or the 0 the library returns when it cannot tell, gives 1.
Collection::Collection(int32_t type)
    : m_Type(type), m_WorkerCount(std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2)))
{
}

Collection::~Collection()
{
    ReleaseHardware();
}

void Collection::ReleaseHardware()
{
    // Displays go before cameras: a video window refers to its camera.
    m_Displays.clear();
    DeleteCameras();
    m_Devices.clear();
    m_Charts.clear();
}

// Keeps only the first fault: once the text is set, later failing devices still return false but
// do not overwrite it.
bool Collection::LinkHeld(const Device& device)
{
    if (device.GetLinkFault() == SerialFault::None)
        return true;
    if (m_ConnectFault.empty())
        m_ConnectFault = "Serial Communication: " + device.LinkFaultText();
    return false;
}

int32_t Collection::ConnectDevices()
{
    // Cleared here and not in InitializeDevices, so a fault found while connecting stays readable
    // through initialization.
    m_ConnectFault.clear();
    int32_t result = 1;
    for (auto& [id, device] : m_Devices) {
        device->SetConnecting(true);
        const bool connected = device->Connect() >= 0;
        device->SetConnecting(false);
        // LinkHeld comes first because it records the fault text; behind a failed connect the
        // short circuit would skip it. The loop goes on after a failure, so every device gets its
        // attempt.
        if (!LinkHeld(*device) || !connected)
            result = -1;
    }
    return result;
}

int32_t Collection::InitializeDevices()
{
    for (auto& [id, device] : m_Devices) {
        device->SetConnecting(true);
        // What the device answered is taken only while it still answers as
        // it did: a link that began to garble on the way is found here.
        const bool initialized = device->Initialize() != -1 && device->ConfirmLink();
        device->SetConnecting(false);
        // Unlike connecting, this ends at the first failure, leaving the devices with higher ids
        // uninitialized.
        if (!LinkHeld(*device) || !initialized)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 1;
}

int32_t Collection::ApplyDeviceSettings()
{
    for (auto& [id, device] : m_Devices)
        device->ApplySettings();
    return 1;
}

int32_t Collection::ClearDeviceBuffers()
{
    for (auto& [id, device] : m_Devices)
        device->ClearBuffers();
    return 1;
}

int32_t Collection::DisconnectDevices()
{
    for (auto& [id, device] : m_Devices)
        device->Disconnect();
    return 1;
}

int32_t Collection::AutoDetectDevices(const std::vector<SerialPortInfo>& ports)
{
    for (auto& [id, device] : m_Devices)
        device->AutoDetect(ports);
    return 1;
}

int32_t Collection::OpenCameras()
{
    for (auto& [id, camera] : m_Cameras) {
        // The service is chosen at this moment; a later SetUiService changes only the collection's
        // own pointer and does not reach cameras already opened.
        camera->SetUiService(&Ui());
        camera->Open();
    }
    return 1;
}

int32_t Collection::InitializeCameras()
{
    for (auto& [id, camera] : m_Cameras) {
        // A camera that does not initialize is left without grabbing, and the others still start.
        if (camera->Initialize() >= 1)
            camera->StartGrabbing();
    }
    return 1;
}

int32_t Collection::CloseCameras()
{
    for (auto& [id, camera] : m_Cameras) {
        camera->StopGrabbing();
        camera->Close();
    }
    return 1;
}

int32_t Collection::DeleteCameras()
{
    // Matters when cameras are deleted while displays remain; from ReleaseHardware the display map
    // is already empty.
    for (auto& [id, display] : m_Displays)
        display->AttachCamera(nullptr);
    // All cameras stop in a pass of their own, so none is destroyed while another is still
    // grabbing.
    for (auto& [id, camera] : m_Cameras)
        camera->StopGrabbing();
    m_Cameras.clear();
    return 1;
}

int32_t Collection::DetectDevicePorts()
{
    std::vector<SerialPortInfo> ports;
    SerialPortsEnumerate(ports);
    return AutoDetectDevices(ports);
}

int32_t Collection::StartDisplays(void* ownerWindow)
{
    for (auto& [id, display] : m_Displays) {
        display->m_OwnerWindow = ownerWindow;
        display->Start();
    }
    return 1;
}

int32_t Collection::StopDisplays()
{
    for (auto& [id, display] : m_Displays)
        display->StopLive();
    return 1;
}

int32_t Collection::FindDevice(int32_t typeCode, bool log) const
{
    for (const auto& [id, device] : m_Devices)
        if (device->GetDeviceType() == typeCode)
            return id;
    if (log)
        MessageLog::GetInstance()->Printf("device type %s not found\n", GetDeviceTypeName(typeCode).c_str());
    return kNotPresentId;
}

// The order of kControllerTypes decides, not the id: an earlier type wins even when a later type's
// device has a lower id.
int32_t Collection::FindControllerId(bool log) const
{
    // Only the last search logs: a collection without controller logs one line.
    for (size_t i = 0; i + 1 < kControllerTypes.size(); ++i)
        if (const int32_t id = FindDevice(kControllerTypes[i], false); id != kNotPresentId)
            return id;
    return FindDevice(kControllerTypes.back(), log);
}

int32_t Collection::FindDisplay(int32_t kind, int32_t key) const
{
    for (const auto& [id, display] : m_Displays) {
        if (display->m_Kind != kind)
            continue;
        // The key counts only for image and video displays; for other kinds the first display of
        // that kind matches, whatever key was passed.
        if ((kind == DisplayImage || kind == DisplayVideo) && display->m_Key != key)
            continue;
        return id;
    }
    return kNotPresentId;
}

int32_t Collection::FindKeyenceDevice(int32_t axis, bool log) const
{
    for (const auto& [id, device] : m_Devices) {
        const auto* sensor = dynamic_cast<const KeyenceGT*>(device.get());
        if (sensor && sensor->GetAxis() == axis)
            return id;
    }
    if (log)
        MessageLog::GetInstance()->Write("keyence device not found\n");
    return kNotPresentId;
}

std::string Collection::GetDeviceTypeName(int32_t typeCode)
{
    switch (typeCode) {
    case 36:
        return "Pryllox5000";
    case 37:
        return "ThorTempControl";
    case 39:
        return "PiezoXYZ";
    case 40:
        return "Keyence";
    case 63:
        return "RaddsController";
    case 66:
        return "VeltraneController";
    case 69:
        return "Nubrenta";
    default:
        return "Unknown";
    }
}

Device* Collection::GetDevice(int32_t id) const
{
    const auto it = m_Devices.find(id);
    return it == m_Devices.end() ? nullptr : it->second.get();
}

Display* Collection::GetDisplay(int32_t id) const
{
    const auto it = m_Displays.find(id);
    return it == m_Displays.end() ? nullptr : it->second.get();
}

Camera* Collection::GetCamera(int32_t id) const
{
    const auto it = m_Cameras.find(id);
    return it == m_Cameras.end() ? nullptr : it->second.get();
}

// The map is sorted by id, so cameras 3 and 7 give 7 regardless of the order in which they were
// added.
int32_t Collection::GetSecondCameraId() const
{
    return m_Cameras.size() < 2 ? kNotPresentId : std::next(m_Cameras.begin())->first;
}

// A missing controller passes through as the sentinel id, then a null device, and the cast of null
// stays null.
vtController* Collection::GetController() const
{
    return dynamic_cast<vtController*>(GetDevice(FindControllerId(false)));
}

// Without a controller the callers get two axes, each with direction 1.0, instead of an error.
int Collection::GetAxisCount() const
{
    const vtController* controller = GetController();
    return controller ? controller->GetAxisCount() : 2;
}

double Collection::GetAxisDirection(int axis) const
{
    const vtController* controller = GetController();
    return controller ? controller->GetAxisDirection(axis) : 1.0;
}

std::string Collection::GetTimeStampText(int32_t offsetMs)
{
    // The clock is read on the first call only. Later stamps are that start plus the offset, so
    // LogTimeStamp, which passes 0, repeats the start time.
    if (!m_StartTicksTaken) {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        m_StartTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
        m_StartTicksTaken = true;
    }
    // One millisecond is 10000 ticks. The offset is widened first, since a 32-bit product would
    // overflow beyond about 214 seconds.
    const int64_t total = m_StartTicks + static_cast<int64_t>(offsetMs) * 10000;
    const int64_t seconds = total / 10000000;
    // Whole milliseconds less those in the full seconds: a total of 17000012345678 gives 1700001
    // seconds and 1700001234 - 1700001000 = 234, printed as ".234".
    const int64_t milliseconds = total / 10000 - seconds * 1000;
    const time_t when = static_cast<time_t>(seconds);
    tm local{};
    localtime_r(&when, &local);
    // Weekday, month and time of day in the C locale, whatever the user's locale is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char text[64] = {};
    strftime_l(text, sizeof text, "%a %b-%d-%Y %X", &local, cLocale);
    return std::string(text) + FormatC(".%03d", static_cast<int>(milliseconds));
}

void Collection::LogTimeStamp()
{
    MessageLog::GetInstance()->Write(GetTimeStampText(0));
    MessageLog::GetInstance()->Write("\n\n");
}

// Reaches the devices and cameras present now; one added afterwards does not receive the callback
// from this call.
void Collection::SetUiCallback(UiCallback callback, void* userData)
{
    m_UiCallback = callback;
    m_UiUserData = userData;
    for (auto& [id, device] : m_Devices)
        device->SetUiCallback(callback, userData);
    for (auto& [id, camera] : m_Cameras)
        camera->SetUiCallback(callback, userData);
}

int32_t Collection::SaveHardwareFile()
{
    CollectionFile file;
    return file.SaveHardware(m_HardwareFilePath, *this) == 1 ? 1 : -1;
}

void Collection::Report(int code, const std::string& text) const
{
    if (m_UiCallback)
        m_UiCallback(text, code, m_UiUserData);
}

// Erasing destroys the device, so pointers obtained earlier from GetDevice dangle.
void CollectionRemoveDevice(int32_t id, Collection& collection)
{
    collection.m_Devices.erase(id);
}

void CollectionRemoveDisplay(int32_t id, Collection& collection)
{
    collection.m_Displays.erase(id);
}

std::vector<std::string> Collection::DataRateWarnings() const
{
    std::vector<std::string> warnings;
    const double limit = RowRateLimitHz();
    // Written as a negation so that a NaN limit also ends here, along with zero for an unknown
    // rate.
    if (!(limit > 0))
        return warnings;
    for (int s = 0; s < m_Protocol.GetSetCount(); ++s) {
        const double asked = LeadingDouble(m_Protocol.GetDataFrequencyText(s));
        // A rate equal to the limit gives no warning. With a limit of 100, a first set asking 250
        // is reported as set 1, its rows coming at 100 Hz.
        if (asked > limit)
            warnings.push_back(FormatC("Set %d (%s): a data rate of %g Hz was asked; the machine samples at "
                                       "%g Hz, so its rows come at %g Hz.",
                                       s + 1, m_Protocol.GetSetName(s).c_str(), asked, limit, limit));
    }
    return warnings;
}

} // namespace orbisk
