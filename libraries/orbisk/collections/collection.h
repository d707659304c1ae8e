#pragma once

#include "cameras/camera.h"
#include "collections/chart_settings.h"
#include "collections/collection_parameters.h"
#include "collections/display.h"
#include "collections/multi_set_protocol.h"
#include "collections/round_table.h"
#include "collections/stretch_instruction_table.h"
#include "devices/device.h"
#include "platform/headless_ui_service.h"
#include "platform/serial_port_info.h"
#include "platform/ui_callback.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {

class SnapshotSettingsEditor;
class vtController;

// The id that marks a device, camera or display that is not present.
constexpr int32_t kNotPresentId = 999888777;

using ChartPointCallback = void (*)(int32_t chartViewId, int32_t series, double x, double y, void* userData);
using ChartSeriesCallback = void (*)(int32_t chartViewId, int32_t series, void* userData);
using TestStartCallback = int32_t (*)(void* userData);

// One test: its hardware (devices, displays, cameras by id), its definition
// (charts, parameters, tables, protocol), paths, run settings and the callbacks
// through which a running test talks to its document. The document's worker
// thread calls Initialize, Setup, Start and Run in that order.
class Collection
{
public:
    explicit Collection(int32_t type);
    virtual ~Collection();
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    virtual int32_t Initialize() = 0;
    virtual int32_t Setup() = 0;
    virtual int32_t Start() = 0;
    virtual int32_t Run(bool* restart) = 0;
    virtual int32_t Finish() = 0;
    virtual void Stop() = 0;

    // The most rows a second the machine can give (its sample rate); 0 when
    // it is not known.
    virtual double RowRateLimitHz() const { return 0.0; }
    // The sets whose data rate the machine cannot serve, each as the warning
    // told before the run: the rate asked and the rate its rows come at.
    std::vector<std::string> DataRateWarnings() const;
    // The sets whose tolerance the machine cannot keep, each as the warning
    // told before the run; none when it keeps any.
    virtual std::vector<std::string> ToleranceWarnings() const { return {}; }

    // --- over all objects of a kind, in id order
    // -1 when a device failed, or its link failed while it connected or
    // initialised (a reply that was lost, late or unreadable is never taken
    // for the device's answer; each device is asked again what it told
    // first once it is initialised), or its port would not open.
    int32_t ConnectDevices();
    int32_t InitializeDevices();
    // "Serial Communication: <type> on <port>: <fault>" for the first device
    // whose link failed (or whose port would not open) in the last
    // ConnectDevices or InitializeDevices; empty when none did.
    const std::string& GetConnectFault() const { return m_ConnectFault; }
    int32_t ApplyDeviceSettings();
    int32_t ClearDeviceBuffers();
    int32_t DisconnectDevices();
    int32_t AutoDetectDevices(const std::vector<SerialPortInfo>& ports);
    // Offers the machine's serial ports (the installed port list) to every device.
    int32_t DetectDevicePorts();
    int32_t OpenCameras();
    // Starts each camera's stream and its grab thread.
    int32_t InitializeCameras();
    int32_t CloseCameras();
    // Every window is detached from its camera first; then each camera stops
    // grabbing and goes.
    int32_t DeleteCameras();
    int32_t StartDisplays(void* ownerWindow);
    int32_t StopDisplays();
    int32_t InitializeCharts() { return 1; }

    // --- lookups (kNotPresentId when missing)
    int32_t FindDevice(int32_t typeCode, bool log) const;
    int32_t FindControllerId(bool log) const;
    int32_t FindDisplay(int32_t kind, int32_t key) const;
    int32_t FindKeyenceDevice(int32_t axis, bool log) const;
    static std::string GetDeviceTypeName(int32_t typeCode);
    Device* GetDevice(int32_t id) const;
    Display* GetDisplay(int32_t id) const;
    Camera* GetCamera(int32_t id) const;
    // The id of the second camera in id order; kNotPresentId with fewer than two.
    int32_t GetSecondCameraId() const;
    // The motion controller: second generation, else first, else simulated; null without one.
    vtController* GetController() const;
    int GetAxisCount() const;
    double GetAxisDirection(int axis) const;

    // Wall-clock stamp of the collection's first stamp plus the offset, "%a %b-%d-%Y %X.mmm".
    std::string GetTimeStampText(int32_t offsetMs);
    void LogTimeStamp();

    void SetUiCallback(UiCallback callback, void* userData);
    // Message boxes of the collection go here; without one they are answered
    // with their default button.
    void SetUiService(UiService* service) { m_UiService = service; }
    UiService& Ui() { return m_UiService ? *m_UiService : m_FallbackUi; }
    // Asks for the folder and name of Snap Image; without one no image is snapped.
    void SetSnapshotEditor(SnapshotSettingsEditor* editor) { m_SnapshotEditor = editor; }
    SnapshotSettingsEditor* SnapshotEditor() const { return m_SnapshotEditor; }
    int32_t GetWorkerCount() const { return m_WorkerCount; }
    // Writes the hardware part back to the hardware file; -1 when nothing was written.
    int32_t SaveHardwareFile();

    const int32_t m_Type;
    double m_Version = 1.0;
    std::filesystem::path m_TestFilePath;
    std::filesystem::path m_HardwareFilePath;
    std::filesystem::path m_TestFolder;
    std::filesystem::path m_ImageFolder;
    std::filesystem::path m_AuxiliaryImageFolder;
    std::string m_TestName;
    std::string m_TrackingFolderName = "Tracking";
    std::string m_TracingFolderName = "Tracing";
    std::string m_ImagesFolderName = "Images";
    std::string m_AuxiliaryImagesFolderName = "AuxiliaryImages";
    std::filesystem::path m_PlaceholderImagePath;

    std::map<int32_t, std::unique_ptr<Device>> m_Devices;
    std::map<int32_t, std::unique_ptr<Display>> m_Displays;
    std::map<int32_t, std::unique_ptr<Camera>> m_Cameras;
    CollectionParameters m_Parameters;
    RoundTable m_RoundTable;
    std::map<int32_t, std::unique_ptr<ChartSettings>> m_Charts;
    StretchInstructionTable m_MultiCycleTable;
    StretchInstructionTable m_PreconditioningTable;
    StretchInstructionTable m_PreloadTable;
    MultiSetProtocol m_Protocol;
    int32_t m_OpticsCode = -1;
    // The simulated rig the hardware file names instead of devices and
    // cameras ("tester", "stage", "stage-piezo", "piezo"); empty for a real
    // machine. The program builds it; the files keep only its name.
    std::string m_SimulatedRig;
    // Resolution modes of the first two cameras as the test asks for them.
    std::array<uint8_t, 2> m_CameraResolutionModes{0, 0};
    // The first camera's orientation: the direction along which marker pairs
    // of the strain control lie (0 along x) off the planar biaxial product.
    int32_t m_CameraOrientation = 0;
    int64_t m_TestStartClock = 0;
    int32_t m_DataFileFormat = 0;
    int32_t m_ImageSaveQuality = 90;
    int32_t m_ImagesInSubFolder = 1;
    bool m_DefinitionModified = false;
    // How a test ended: 0 at its end, positive for a limit or a fault (each
    // collection's own codes), or one of these.
    static constexpr int32_t kEndStoppedByOperator = -1;
    static constexpr int32_t kEndTerminated = -2; // the program was asked to terminate
    static constexpr int32_t kEndNotStarted = -3; // a set-up or start failure, or a stop before the run
    int32_t m_EndCode = kEndStoppedByOperator;
    CollectionParameters m_SavedParameters;
    void* m_MainWindow = nullptr;

    UiCallback m_UiCallback = nullptr;
    void* m_UiUserData = nullptr;
    ChartPointCallback m_ChartPointCallback = nullptr;
    void* m_ChartPointUserData = nullptr;
    ChartSeriesCallback m_ChartRestartCallback = nullptr;
    void* m_ChartRestartUserData = nullptr;
    ChartSeriesCallback m_ChartRedrawCallback = nullptr;
    void* m_ChartRedrawUserData = nullptr;
    TestStartCallback m_TestStartCallback = nullptr;
    void* m_TestStartUserData = nullptr;

protected:
    void Report(int code, const std::string& text) const;
    // The end of the test's hardware (docs/ownership.md): the windows that
    // watch the cameras go, then the cameras stop grabbing and go, then the
    // devices and the chart definitions. A subclass calls it in its destructor
    // once its own threads and timers have ended, while what its cameras ask
    // of it is still there; the base destructor calls it for the rest. A
    // second call finds nothing left.
    void ReleaseHardware();

private:
    // False, with the device's link fault kept, when the link has failed.
    bool LinkHeld(const Device& device);

    int32_t m_WorkerCount;
    std::string m_ConnectFault;
    int64_t m_StartTicks = 0; // 100 ns units since 1970
    bool m_StartTicksTaken = false;
    UiService* m_UiService = nullptr;
    HeadlessUiService m_FallbackUi;
    SnapshotSettingsEditor* m_SnapshotEditor = nullptr;
};

// Deletes the device (display) of that id from the collection; nothing when
// there is none. The caller disconnects a device first.
void CollectionRemoveDevice(int32_t id, Collection& collection);
void CollectionRemoveDisplay(int32_t id, Collection& collection);

} // namespace orbisk
