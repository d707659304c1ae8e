#pragma once

#include "brascot/core/dialog_launcher.h"

#include <cstdint>
#include <optional>

namespace orbisk {
class CollectVeltraneBiaxial;
}

namespace brascot {

// The controller's call, from the test's set-up, for a load-cell calibration.
constexpr int kUiCalibrateLoadCell = '<';

class CBrascotApp;
class CBrascotDoc;
class CommandState;
class DocumentViews;

// What the machine commands look at: the test's collection and controller and
// the machine the controller reported.
struct MachineFacts
{
    bool collection = false;
    bool biaxial = false; // the collection is the biaxial one
    bool controller = false;
    int32_t deviceType = 0;
    int32_t systemType = -1;
    int subType = 255;
    int collectionAxes = 2; // the controller's axes, 2 without one
    int documentAxes = 2;

    static MachineFacts Of(const CBrascotDoc& document);
};

// The dialog a command opens on this machine; nothing when it opens none
// (it asks a question instead, or lacks its collection or controller).
std::optional<MachineDialog> MachineDialogFor(int commandId, const MachineFacts& facts);

// The machine side of a test document's commands: calibrations, moves,
// machine settings. Their rules read the document's command flags; a command
// posts its request into the controller command word for the manual-control
// loop, or opens its dialog through the application's DialogLauncher. GUI
// thread; made for each use.
class MachineCommands
{
public:
    MachineCommands(CBrascotDoc& document, CBrascotApp& app, DocumentViews& views);

    void Update(CommandState& state) const;
    // False when `id` is none of these commands.
    bool Run(int id);
    // The operator chose, in the test's set-up, to calibrate the stiffness
    // compensation the collection found invalid: the dialog in mode 1 (no
    // manual-control loop runs), on machines that have compensation.
    void OpenSetupCompensation();
    // The controller asked, in the test's set-up, for the load cells to be
    // calibrated: the spring dialog on the planar biaxial product, else the
    // free-weight dialog, both in mode 1 (no manual-control loop runs).
    void OpenSetupLoadCellCalibration();

private:
    bool Offered(int id) const;
    // Posts the request for the biaxial collection's controller.
    void Post(int32_t request) const;
    void OnResetOrZero(bool reset);
    void OnCalibratePressureSensor();
    void OnMoveToSpecifiedSize();
    void OnMoveToSpecifiedLoad();
    void OnZeroPositionCalibration();
    void OnLoadCellCalibration();
    void OnImageScaleCalibration();
    void OnSystemCompensation();
    void OnSystemCalibration();
    void OnAdvanced();
    void OnMoveToCentre();
    void OnSecondCustomPosition();
    // The profile's "FactoryAccess", written back as read; false, with the
    // message, while it is 0.
    bool FactoryAccessGranted() const;
    // SROM Program, Load Cell Calibration (Free Weight) and Factory System
    // Compensation: factory access, then the machine's dialog.
    void OnFactoryCommand(int id);
    // Opens the command's dialog on this machine, if it has one.
    int Open(int id, int mode = 0);

    CBrascotDoc& m_Document;
    CBrascotApp& m_App;
    DocumentViews& m_Views;
    MachineFacts m_Facts;
    orbisk::CollectVeltraneBiaxial* m_Biaxial;
};

} // namespace brascot
