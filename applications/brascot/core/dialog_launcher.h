#pragma once

#include <array>
#include <functional>
#include <map>

namespace orbisk {
class Collection;
class vtController;
} // namespace orbisk

namespace brascot {

class CBrascotDoc;

// The modal dialogs the machine commands open. Each is registered where its
// window is built; a command whose dialog is not there stays disabled.
enum class MachineDialog
{
    ZeroPositionCalibration,   // "Zero Position Calibration" (controller, collection)
    SystemCompensation,        // "System Stiffness Compensation" (document, controller, collection, mode)
    Dyn4Settings,              // "DMM Dyn4 Settings" (controller)
    CustomPosition1Axis,       // second generation, fewer than two axes (controller)
    CustomPosition2Axis,       // second generation, two or more axes (controller)
    CustomPositionGen1,        // first generation (controller)
    LoadCellCalibrationSpring, // spring calibration (document, controller, collection)
    LoadCellCalibrationWeight, // free-weight calibration (controller, collection)
    SromProgram,               // (controller)
    FactoryCompensation,       // factory stiffness compensation (document, collection)
    CalibrationRangeValues,    // the first generation's system calibration values
    MotionControl,             // second generation motion settings
    AdvancedSettingsGen1,      // motion settings of the other controllers
    AdvancedSettings,          // "Advanced"
    RangeLimitsGen1,           // first generation range limits
    RangeLimits1Axis,
    RangeLimits2Axis,
    RangeLimits3Axis,
    MoveToPosition1Axis,
    MoveToPosition2Axis,
    MoveToPosition3Axis,
    MoveToLoad, // planar biaxial and uniaxial products
    MoveToLoad1Axis,
    MoveToLoad2Axis,
    MoveToLoad3Axis,
    ImageScaleCalibration, // the main frame's modeless tool
};

// What a dialog is opened on; each dialog reads the fields it needs.
struct MachineDialogRequest
{
    CBrascotDoc* document = nullptr;
    orbisk::vtController* controller = nullptr;
    orbisk::Collection* collection = nullptr;
    int mode = 0;
    // The system calibration values on OK: X from, X to, Y from, Y to.
    std::array<double, 4> values{};
};

// The registry of the machine commands' dialogs. GUI thread only: every
// dialog opens modally on it.
class DialogLauncher
{
public:
    // Opens the dialog modally and returns how it ended (IDOK, IDCANCEL, or
    // the dialog's own end code).
    using Open = std::function<int(MachineDialogRequest& request)>;

    void Register(MachineDialog dialog, Open open) { m_Dialogs[dialog] = std::move(open); }
    void Unregister(MachineDialog dialog) { m_Dialogs.erase(dialog); }
    bool Has(MachineDialog dialog) const { return m_Dialogs.count(dialog) != 0; }
    // IDCANCEL when the dialog is not registered.
    int Launch(MachineDialog dialog, MachineDialogRequest& request) const;

private:
    std::map<MachineDialog, Open> m_Dialogs;
};

} // namespace brascot
