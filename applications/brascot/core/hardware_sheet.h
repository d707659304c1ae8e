#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orbisk {
class Camera;
class Collection;
class Display;
class vtController;
class CollectionParameters;
} // namespace orbisk

namespace brascot {

class ControllerHold;

// The pages of the "Hardware Settings" sheet, in the order the sheet shows them.
enum class HardwarePage
{
    Camera,
    Controller,
    LoadCells,
    Heater,
    Motors,
    MotorDrivers,
    ExternalSyncPulse,
    Spring,
};

// The tab caption of a page.
const char* HardwarePageTitle(HardwarePage page);

// What the sheet's make-up depends on.
struct HardwareSheetMachine
{
    bool camera = false;   // the test's first camera has a valid id
    int deviceType = -1;   // the controller's device type (66 second, 67 first generation)
    bool noHeater = false; // the controller's settings carry "NoHeater"
    bool noExternalSync = false;
    bool factoryAccess = false;
    bool sylvaranSpring = false;
};

// The pages for that machine: "Camera" only with a camera, "Heater" unless
// "NoHeater", "Motors" on the first generation only, "Motor Drivers" on the
// second with factory access, "External Sync Pulse" unless "NoExternalSync",
// "Spring" on a Sylvaran spring system only.
std::vector<HardwarePage> HardwareSheetPages(const HardwareSheetMachine& machine);

// Everything the pages show and change. The controller is held for the
// sheet's whole life; pages that read from it wait on `hold`. `unsaved` is the
// collection's unsaved-changes flag: a page raises it when an applied value
// differs from the one it replaces.
struct HardwareSheetContext
{
    orbisk::vtController* controller = nullptr;
    orbisk::Camera* camera = nullptr;
    orbisk::Display* liveDisplay = nullptr;
    int32_t* cameraOrientation = nullptr;
    orbisk::CollectionParameters* parameters = nullptr;
    bool* unsaved = nullptr;
    bool factoryAccess = false;
    ControllerHold* hold = nullptr;
    // The names of the machine's serial ports, for the controller page.
    std::vector<std::string> portNames;
    // The stage view shows the heater's set point again.
    std::function<void()> refreshSetPoint;
    std::vector<HardwarePage> pages;
};

// The sheet for a collection: its controller and first camera with a valid
// id, the camera's live display and the make-up above.
HardwareSheetContext MakeHardwareSheetContext(orbisk::Collection& collection, bool factoryAccess);

// The "Hardware Settings" sheet the document's "Hardware" command runs.
class HardwareSettingsPrompt
{
public:
    virtual ~HardwareSettingsPrompt() = default;
    virtual void Show(HardwareSheetContext& context) = 0;
};

} // namespace brascot
