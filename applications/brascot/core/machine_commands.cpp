/*
 * Decides what the machine commands of a test document do on the machine at hand, and carries them
 * out. A MachineFacts snapshot of the collection, the controller and the reported system feeds
 * MachineDialogFor, which picks a dialog. Update combines the document's flags with Offered, which
 * asks whether that dialog is registered. Run passes an id to its handler, which may check the
 * machine, question the operator, open a dialog or hand a request to the controller through Post.
 * Run does not look at the enabling flags, so the handlers make their own checks.
 */
#include "brascot/core/machine_commands.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/command_state.h"
#include "brascot/core/document_views.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/controller_command.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_controller.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cmath>

namespace brascot {
namespace {

using orbisk::MB_DEFBUTTON2;
using orbisk::MB_ICONQUESTION;
using orbisk::MB_ICONWARNING;
using orbisk::MB_YESNO;

// The soft bounds of a move to the specified size, um.
constexpr double kSizeLowerBoundUm = 1000.0;

// Both kinds calibrate their zero position in a dialog. Where a rule tests kSystemTorvanel alone,
// as the two move commands do, kSystemTorvanelPlus goes to the per-axis dialogs instead.
bool IsAnyTorvanel(int32_t systemType)
{
    return systemType == orbisk::kSystemTorvanel || systemType == orbisk::kSystemTorvanelPlus;
}

// MachineDialogFor and both ways of opening the compensation dialog ask here, so a system added to
// this list loses the ordinary and the factory dialog on all those paths at once.
bool WithoutCompensation(int32_t systemType)
{
    return systemType == orbisk::kSystemPryllox || systemType == orbisk::kSystemType8;
}

} // namespace

// Takes one snapshot, so that the choice of a dialog and the later checks rest on the same values.
// Without a collection the axes count as 2, and without a controller the device type is 0. The
// system and sub type come from global values, not from this document.
MachineFacts MachineFacts::Of(const CBrascotDoc& document)
{
    MachineFacts facts;
    const orbisk::Collection* collection = document.GetCollection();
    const orbisk::vtController* controller = document.GetController();
    facts.collection = collection != nullptr;
    facts.biaxial = dynamic_cast<const orbisk::CollectVeltraneBiaxial*>(collection) != nullptr;
    facts.controller = controller != nullptr;
    facts.deviceType = controller != nullptr ? controller->GetDeviceType() : 0;
    facts.systemType = orbisk::ControllerSystemType.load();
    facts.subType = orbisk::ControllerSubType.load();
    facts.collectionAxes = collection != nullptr ? collection->GetAxisCount() : 2;
    facts.documentAxes = document.GetAxisCount();
    return facts;
}

// Depends on its arguments alone, so Offered, Open and the handlers can each ask again and get the
// same answer. Whether the chosen dialog is registered is not considered here; Offered looks at
// that.
std::optional<MachineDialog> MachineDialogFor(int commandId, const MachineFacts& f)
{
    // Any device type but the second generation takes the other branches: a simulated controller
    // gets CustomPositionGen1 and AdvancedSettingsGen1 too.
    const bool gen2 = f.controller && f.deviceType == orbisk::kDeviceVtGen2;
    switch (commandId) {
    case ID_ZERO_POSITION_CALIBRATION:
        if (IsAnyTorvanel(f.systemType))
            return MachineDialog::ZeroPositionCalibration;
        return std::nullopt;
    case ID_CUSTOM_POSITION_CALIBRATION:
        if (!f.controller)
            return std::nullopt;
        if (!gen2)
            return MachineDialog::CustomPositionGen1;
        return f.collectionAxes < 2 ? MachineDialog::CustomPosition1Axis : MachineDialog::CustomPosition2Axis;
    case ID_CUSTOM_POSITION_CALIBRATION_2:
        if (gen2)
            return MachineDialog::CustomPosition2Axis;
        return std::nullopt;
    case ID_LOAD_CELL_CALIBRATION:
        return f.systemType == orbisk::kSystemPryllox ? MachineDialog::LoadCellCalibrationSpring
                                                      : MachineDialog::LoadCellCalibrationWeight;
    case ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT:
        if (gen2)
            return MachineDialog::LoadCellCalibrationWeight;
        return std::nullopt;
    case ID_SYSTEM_COMPENSATION:
        if (WithoutCompensation(f.systemType))
            return std::nullopt;
        return MachineDialog::SystemCompensation;
    case ID_FACTORY_SYSTEM_COMPENSATION:
        if (WithoutCompensation(f.systemType))
            return std::nullopt;
        return MachineDialog::FactoryCompensation;
    case ID_SROM_PROGRAM:
        if (gen2)
            return MachineDialog::SromProgram;
        return std::nullopt;
    case ID_DYN4_PROGRAM:
        return MachineDialog::Dyn4Settings;
    case ID_SYSTEM_CALIBRATION:
        // Only the first generation does something with the dialog's values.
        if (f.biaxial && f.controller && f.deviceType == orbisk::kDeviceVtGen1)
            return MachineDialog::CalibrationRangeValues;
        return std::nullopt;
    case ID_MOTION_CONTROL:
        if (!f.controller)
            return std::nullopt;
        return gen2 ? MachineDialog::MotionControl : MachineDialog::AdvancedSettingsGen1;
    case ID_ADVANCED:
        if (f.controller)
            return MachineDialog::AdvancedSettings;
        return std::nullopt;
    case ID_RANGE_LIMITS:
        if (!f.controller)
            return std::nullopt;
        // The device type is tested before the axes: with one axis, the first generation gets
        // RangeLimitsGen1 and the second RangeLimits1Axis. A collection that is not biaxial skips
        // both axis tests, so even with 3 axes it ends at RangeLimits2Axis.
        if (f.deviceType == orbisk::kDeviceVtGen1)
            return MachineDialog::RangeLimitsGen1;
        if (f.biaxial && f.collectionAxes == 1)
            return MachineDialog::RangeLimits1Axis;
        if (f.biaxial && f.collectionAxes != 2)
            return MachineDialog::RangeLimits3Axis;
        return MachineDialog::RangeLimits2Axis;
    case ID_MOVE_TO_SPECIFIED_SIZE:
        // The planar biaxial and uniaxial products move to the stage view's sizes instead.
        if (!f.collection || f.systemType == orbisk::kSystemPryllox ||
            f.systemType == orbisk::kSystemTorvanel)
            return std::nullopt;
        // The collection's axes pick the 1- and 2-axis dialogs, the document's axes the 3-axis
        // one. With 3 in both the result is MoveToPosition3Axis, with 4 in both it is nothing. A
        // collection that is not biaxial takes the 2-axis dialog whatever its axes.
        if (f.biaxial && f.collectionAxes == 1)
            return MachineDialog::MoveToPosition1Axis;
        if (!f.biaxial || f.collectionAxes == 2)
            return MachineDialog::MoveToPosition2Axis;
        if (f.documentAxes == 3)
            return MachineDialog::MoveToPosition3Axis;
        return std::nullopt;
    case ID_MOVE_TO_SPECIFIED_LOAD:
        if (!f.biaxial)
            return std::nullopt;
        // Tested before the axes, because these systems use the single dialog after which
        // OnMoveToSpecifiedLoad posts the request. With one axis, kSystemTorvanel gets MoveToLoad
        // and kSystemTorvanelPlus gets MoveToLoad1Axis.
        if (f.controller &&
            (f.systemType == orbisk::kSystemPryllox || f.systemType == orbisk::kSystemTorvanel))
            return MachineDialog::MoveToLoad;
        if (f.collectionAxes == 1)
            return MachineDialog::MoveToLoad1Axis;
        if (f.documentAxes == 2)
            return MachineDialog::MoveToLoad2Axis;
        if (f.documentAxes == 3)
            return MachineDialog::MoveToLoad3Axis;
        return std::nullopt;
    case ID_IMAGE_SCALE_CALIBRATION:
        if (f.collection && gen2)
            return MachineDialog::ImageScaleCalibration;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// m_Biaxial points into the document's collection without owning it, and m_Facts is a copy made
// now. Neither follows a later change of collection or controller, so an object must not be kept
// across one.
MachineCommands::MachineCommands(CBrascotDoc& document, CBrascotApp& app, DocumentViews& views)
    : m_Document(document), m_App(app), m_Views(views), m_Facts(MachineFacts::Of(document)),
      m_Biaxial(dynamic_cast<orbisk::CollectVeltraneBiaxial*>(document.GetCollection()))
{
}

// A chosen dialog must be registered. When none is chosen, the answer depends on whether the
// handler has something else to do, such as a question or a message about the hardware:
// ID_ZERO_POSITION_CALIBRATION on kSystemPryllox has no dialog, yet the result is true.
bool MachineCommands::Offered(int id) const
{
    const std::optional<MachineDialog> dialog = MachineDialogFor(id, m_Facts);
    if (dialog)
        return m_App.m_MachineDialogs.Has(*dialog);
    // A command that only opens its dialog has nothing to do on a machine without one.
    switch (id) {
    case ID_SYSTEM_COMPENSATION:
    case ID_SYSTEM_CALIBRATION:
    case ID_CUSTOM_POSITION_CALIBRATION:
    case ID_DYN4_PROGRAM:
    case ID_MOTION_CONTROL:
    case ID_RANGE_LIMITS:
        return false;
    default:
        return true;
    }
}

// Reads the document's flags afresh, but the machine from the snapshot. Reset and zero need only
// their flag, and the DYN4 command only its dialog; the others need a flag and a condition of the
// machine. Enabling and visibility are set separately, so a hidden command can still be enabled.
void MachineCommands::Update(CommandState& state) const
{
    const CBrascotDoc& d = m_Document;
    const bool gen2 = m_Facts.controller && m_Facts.deviceType == orbisk::kDeviceVtGen2;
    const bool oneAxis = m_Facts.biaxial && m_Facts.collectionAxes == 1;

    for (int id : {ID_RESET_ACTUATORS, ID_RESET_ACTUATOR})
        state.Enable(id, d.m_bResetEnabled);
    for (int id : {ID_ZERO_LOAD_CELLS, ID_ZERO_LOAD_CELL})
        state.Enable(id, d.m_bZeroLoadEnabled);
    state.SetText(ID_RESET_ACTUATORS, oneAxis ? "Reset Actuator" : "Reset Actuators");
    state.SetText(ID_ZERO_LOAD_CELLS, oneAxis ? "Zero Load Cell" : "Zero Load Cells");

    const orbisk::vtController* controller = d.GetController();
    // Exactly one sensor is required, so the command disappears with none as well as with two. The
    // request posted for it does not say which sensor is meant.
    const bool onePressureSensor = controller != nullptr && controller->CountPressureSensors() == 1;
    state.Enable(ID_CALIBRATE_PRESSURE_SENSOR, d.m_bExecuteEnabled && onePressureSensor);
    state.SetVisible(ID_CALIBRATE_PRESSURE_SENSOR, onePressureSensor);

    state.Enable(ID_IMAGE_SCALE_CALIBRATION,
                 d.m_bExecuteEnabled && gen2 && Offered(ID_IMAGE_SCALE_CALIBRATION));
    state.SetVisible(ID_IMAGE_SCALE_CALIBRATION, gen2);

    state.Enable(ID_DYN4_PROGRAM, Offered(ID_DYN4_PROGRAM));
    state.SetVisible(ID_DYN4_PROGRAM, IsAnyTorvanel(m_Facts.systemType) && m_Facts.subType == 6);

    state.Enable(ID_SNAP_IMAGE, d.m_bResetEnabled && m_Biaxial != nullptr &&
                                    m_Biaxial->FirstCamera() != nullptr &&
                                    m_Biaxial->SnapshotEditor() != nullptr);

    state.Enable(ID_MOVE_TO_CENTRE, d.m_bMoveToCentreEnabled && m_Facts.systemType == orbisk::kSystemPryllox);

    // These commands share one rule: their flag and Offered must both hold. A new command of this
    // kind needs a row here and a case in Run; if it can do nothing without its dialog, it also
    // belongs in the list in Offered.
    const std::pair<int, bool> byFlag[] = {
        {ID_MOVE_TO_SPECIFIED_SIZE, d.m_bMoveToSizeEnabled},
        {ID_MOVE_TO_SPECIFIED_LOAD, d.m_bMoveToLoadEnabled},
        {ID_ZERO_POSITION_CALIBRATION, d.m_bPositionCalEnabled},
        {ID_CUSTOM_POSITION_CALIBRATION, d.m_bPositionCalEnabled},
        {ID_CUSTOM_POSITION_CALIBRATION_2, d.m_bPositionCalEnabled},
        {ID_LOAD_CELL_CALIBRATION, d.m_bZeroLoadEnabled},
        {ID_SYSTEM_COMPENSATION, d.m_bResetEnabled},
        {ID_SROM_PROGRAM, d.m_bResetEnabled},
        {ID_FACTORY_SYSTEM_COMPENSATION, d.m_bResetEnabled},
        {ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT, d.m_bResetEnabled},
        {ID_ADVANCED, d.m_bResetEnabled},
        {ID_RANGE_LIMITS, d.m_bResetEnabled},
        {ID_MOTION_CONTROL, d.m_bExecuteEnabled},
        {ID_SYSTEM_CALIBRATION, d.m_bSystemCalEnabled},
        {ID_MOVE_MOTOR4_TO_SIZE, d.m_bResetEnabled},
        {ID_MOVE_MOTOR5_TO_SIZE, d.m_bResetEnabled},
        {ID_MOVE_MOTOR6_TO_SIZE, d.m_bResetEnabled},
        {ID_MOVE_MOTOR7_TO_SIZE, d.m_bResetEnabled},
    };
    for (const auto& [id, flag] : byFlag)
        state.Enable(id, flag && Offered(id));
}

// True means only that the id belongs to these commands. It is returned even when the operator
// declined, the machine was unsuitable or the request was not taken.
bool MachineCommands::Run(int id)
{
    switch (id) {
    case ID_RESET_ACTUATORS:
    case ID_RESET_ACTUATOR:
        OnResetOrZero(true);
        return true;
    case ID_ZERO_LOAD_CELLS:
    case ID_ZERO_LOAD_CELL:
        OnResetOrZero(false);
        return true;
    case ID_CALIBRATE_PRESSURE_SENSOR:
        OnCalibratePressureSensor();
        return true;
    case ID_MOVE_TO_SPECIFIED_SIZE:
        OnMoveToSpecifiedSize();
        return true;
    case ID_MOVE_TO_SPECIFIED_LOAD:
        OnMoveToSpecifiedLoad();
        return true;
    case ID_ZERO_POSITION_CALIBRATION:
        OnZeroPositionCalibration();
        return true;
    case ID_LOAD_CELL_CALIBRATION:
        OnLoadCellCalibration();
        return true;
    case ID_IMAGE_SCALE_CALIBRATION:
        OnImageScaleCalibration();
        return true;
    case ID_SYSTEM_COMPENSATION:
        OnSystemCompensation();
        return true;
    case ID_SYSTEM_CALIBRATION:
        OnSystemCalibration();
        return true;
    case ID_ADVANCED:
        OnAdvanced();
        return true;
    case ID_MOVE_TO_CENTRE:
        OnMoveToCentre();
        return true;
    case ID_SNAP_IMAGE:
        if (m_Biaxial != nullptr)
            Post(orbisk::kCommandSnapImages);
        return true;
    case ID_CUSTOM_POSITION_CALIBRATION_2:
        OnSecondCustomPosition();
        return true;
    case ID_SROM_PROGRAM:
    case ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT:
    case ID_FACTORY_SYSTEM_COMPENSATION:
        OnFactoryCommand(id);
        return true;
    case ID_CUSTOM_POSITION_CALIBRATION:
    case ID_DYN4_PROGRAM:
    case ID_MOTION_CONTROL:
    case ID_RANGE_LIMITS:
        Open(id);
        return true;
    case ID_MOVE_MOTOR4_TO_SIZE:
    case ID_MOVE_MOTOR5_TO_SIZE:
    case ID_MOVE_MOTOR6_TO_SIZE:
    case ID_MOVE_MOTOR7_TO_SIZE: {
        // Indexed by the distance from ID_MOVE_MOTOR4_TO_SIZE: ID_MOVE_MOTOR6_TO_SIZE gives 2 and
        // so kCommandMoveMotor6. The four ids must stay consecutive and in this order, or another
        // motor's request would be posted.
        static constexpr int32_t kRequests[] = {orbisk::kCommandMoveMotor4, orbisk::kCommandMoveMotor5,
                                                orbisk::kCommandMoveMotor6, orbisk::kCommandMoveMotor7};
        if (m_Biaxial != nullptr)
            Post(kRequests[id - ID_MOVE_MOTOR4_TO_SIZE]);
        return true;
    }
    default:
        return false;
    }
}

// Without a controller the request is dropped silently; the status text appears only when a
// controller turns the request down.
void MachineCommands::Post(int32_t request) const
{
    // A stop still to be carried out is never replaced: the operator hears
    // that the command was not taken.
    if (orbisk::vtController* controller = m_Document.GetController();
        controller != nullptr && !controller->PostRequest(request))
        m_Document.ShowStatusText("The machine is still carrying out a stop: please try again.\n");
}

// Gives IDCANCEL when the machine has no dialog for the command, so a caller that acts only on
// IDOK treats this like a cancelled dialog. The mode travels to the dialog inside the request.
int MachineCommands::Open(int id, int mode)
{
    const std::optional<MachineDialog> dialog = MachineDialogFor(id, m_Facts);
    if (!dialog)
        return orbisk::IDCANCEL;
    MachineDialogRequest request{
        &m_Document, m_Document.GetController(), m_Document.GetCollection(), mode, {}};
    return m_App.m_MachineDialogs.Launch(*dialog, request);
}

// The value is written back before it is tested, so a setting that was absent stands in the
// profile as 0 after the first attempt.
bool MachineCommands::FactoryAccessGranted() const
{
    const int access = m_App.GetFactoryAccess();
    m_App.SetFactoryAccess(access);
    if (access != 0)
        return true;
    m_App.Ui().MessageBox("Factory Access must be enabled to perform this action", "", orbisk::MB_OK);
    return false;
}

// Access is checked first: without it the operator gets the same message on every machine, and
// hears of unsupported hardware only once access is granted.
void MachineCommands::OnFactoryCommand(int id)
{
    if (!FactoryAccessGranted())
        return;
    // Offered on every machine, behind the factory's access; a machine that
    // cannot do the work says so rather than doing nothing.
    if (!MachineDialogFor(id, m_Facts)) {
        m_App.Ui().MessageBox("Operation is not supported with this hardware version", "", orbisk::MB_OK);
        return;
    }
    Open(id);
}

// An empty question means that there is nothing to confirm, and the request is posted at once.
// That happens when the warning parameter for this action is off and the system is not the
// pressure system singled out below.
void MachineCommands::OnResetOrZero(bool reset)
{
    if (m_Biaxial == nullptr)
        return;
    const orbisk::CollectionParameters& parameters = m_Biaxial->m_Parameters;
    std::string warning;
    std::string question;
    if (m_Facts.systemType == orbisk::kSystemDravix && m_Facts.subType == 1) {
        // A pressure system: its valves must be open whatever the warnings say.
        warning = "Valves must be open to ambient air.";
        question = reset ? "VALVES MUST BE OPEN!\nAre you sure you want to Reset Actuators now?\n"
                         : "VALVES MUST BE OPEN!\nAre you sure you want to zero the Pressure Sensors now?\n";
    } else if (reset ? parameters.m_ResetWarning : parameters.m_ZeroWarning) {
        warning = reset ? "Please ensure that you have no specimen mounted"
                        : "Please ensure that you have no specimen mounted.";
        question = reset ? "Are you sure you want to Reset Actuators now?\n"
                         : "Are you sure you want to zero the load cells now?\n";
    }
    if (!question.empty() && m_App.Ui().MessageBox(orbisk::CautiousQuestion(
                                 warning + "\n\n" + question, MB_YESNO | MB_ICONQUESTION)) != orbisk::IDYES)
        return;
    Post(reset ? orbisk::kCommandResetActuators : orbisk::kCommandZeroLoadCells);
}

void MachineCommands::OnCalibratePressureSensor()
{
    if (m_Biaxial == nullptr)
        return;
    if (m_App.Ui().MessageBox(orbisk::CautiousQuestion(
            "To calibrate the pressure sensor, ensure the \n pressure system is open to ambient "
            "air.\nWhen ready, click OK.\n",
            orbisk::MB_OKCANCEL | MB_ICONWARNING)) == orbisk::IDOK)
        Post(orbisk::kCommandZeroPressureSensor);
}

// For kSystemPryllox and kSystemTorvanel the move passes three gates before it is posted: the
// stage view can stop it, the controller can refuse the size, and the operator must confirm a size
// outside the soft limits. The operator can override the soft limits, but not the controller's
// refusal.
void MachineCommands::OnMoveToSpecifiedSize()
{
    orbisk::Collection* collection = m_Document.GetCollection();
    if (collection == nullptr)
        return;
    const bool torvanel = m_Facts.systemType == orbisk::kSystemTorvanel;
    if (!torvanel && m_Facts.systemType != orbisk::kSystemPryllox) {
        Open(ID_MOVE_TO_SPECIFIED_SIZE);
        return;
    }
    // Has to come before the sizes are read from the collection's parameters below. A result of -1
    // ends the command; without a stage view the parameters are used as they stand.
    if (StageSequence* stage = m_Views.FindStageView(m_Document);
        stage != nullptr && stage->ReadSpecifiedSize() == -1)
        return;
    const orbisk::CollectionParameters& p = collection->m_Parameters;
    // An empty string means no refusal. Asking before the soft limits are checked spares the
    // operator from confirming a move that is then turned down.
    if (const orbisk::vtController* controller = m_Document.GetController(); controller != nullptr) {
        if (const std::string refused = controller->MoveToSizeRefusal(p.m_SampleSizeX_um, p.m_SampleSizeY_um);
            !refused.empty()) {
            m_App.Ui().MessageBox("The Move to the Specified Size is refused: " + refused + ".",
                                  "Move to Specified Size", orbisk::MB_OK | MB_ICONWARNING);
            return;
        }
    }
    // Each axis is held to the smaller of its soft limit and kMaxSpecifiedSizeUm, except that
    // kSystemTorvanel does not apply the Y limit. With an X limit of 20000, a size of 20000 is
    // inside and 20001 leads to the question.
    const double upperX = std::min<double>(p.m_RangeLimits[0].positionMax, kMaxSpecifiedSizeUm);
    const double upperY = torvanel ? kMaxSpecifiedSizeUm
                                   : std::min<double>(p.m_RangeLimits[1].positionMax, kMaxSpecifiedSizeUm);
    // Written so that a size that is no number counts as outside.
    const bool inside = p.m_SampleSizeX_um >= kSizeLowerBoundUm && p.m_SampleSizeX_um <= upperX &&
                        p.m_SampleSizeY_um >= kSizeLowerBoundUm && p.m_SampleSizeY_um <= upperY;
    if (!inside && m_App.Ui().MessageBox(orbisk::CautiousQuestion(
                       "Specified Size Is Outside of Soft Range Limits\n\nAre You Sure You Want to Move to "
                       "Specified Size?\n",
                       MB_YESNO | MB_ICONQUESTION)) != orbisk::IDYES)
        return;
    Post(orbisk::kCommandMoveToSize);
}

// Only the single MoveToLoad dialog has its request posted here; after OK in a per-axis dialog
// nothing more is posted. On a second-generation controller, an emergency-stop check other than 0
// ends the command before any dialog opens.
void MachineCommands::OnMoveToSpecifiedLoad()
{
    if (m_Biaxial == nullptr)
        return;
    if (auto* gen2 = dynamic_cast<orbisk::vtGen2*>(m_Document.GetController());
        gen2 != nullptr && gen2->CheckEmergencyStop(0) != 0)
        return;
    if (Open(ID_MOVE_TO_SPECIFIED_LOAD) == orbisk::IDOK &&
        MachineDialogFor(ID_MOVE_TO_SPECIFIED_LOAD, m_Facts) == MachineDialog::MoveToLoad)
        Post(orbisk::kCommandMoveToLoad);
}

void MachineCommands::OnZeroPositionCalibration()
{
    if (IsAnyTorvanel(m_Facts.systemType)) {
        Open(ID_ZERO_POSITION_CALIBRATION);
        return;
    }
    const bool oneAxis = m_Facts.biaxial && m_Facts.collectionAxes == 1;
    const char* text =
        oneAxis ? "This Operation will Define\nThe Current Position as the Zero Size\n\nDo you want "
                  "to Continue?"
                : "This Operation will Define\nThe Current Position as the Zero Size\nFor the X and "
                  "Y axes\n\nDo you want to Continue?";
    if (m_App.Ui().MessageBox(orbisk::CautiousQuestion(text, MB_YESNO | MB_ICONWARNING)) == orbisk::IDYES &&
        m_Biaxial != nullptr)
        Post(orbisk::kCommandZeroPositions);
}

void MachineCommands::OnLoadCellCalibration()
{
    // Every calibration dialog opens modally on the GUI thread, the spring
    // calibration of the planar biaxial product too.
    Open(ID_LOAD_CELL_CALIBRATION);
}

// Names only the first obstacle, in the order camera, live window, hardware; if refusal stays
// null, the dialog may open. Without a controller the device type is 0, which leads to the
// hardware message.
void MachineCommands::OnImageScaleCalibration()
{
    if (!m_Facts.collection)
        return;
    const bool camera = m_Biaxial != nullptr ? m_Biaxial->FirstCamera() != nullptr
                                             : !m_Document.GetCollection()->m_Cameras.empty();
    const char* refusal = nullptr;
    if (!camera)
        refusal = "Cannot complete requested Action.\nError with camera.";
    else if (m_Biaxial == nullptr || m_Biaxial->FirstLiveWindow() == nullptr)
        refusal = "Cannot complete requested Action.\nError with Live video display.";
    else if (m_Facts.deviceType != orbisk::kDeviceVtGen2)
        refusal = "A newer version of hardware is required\nto complete the requested action.";
    if (refusal != nullptr) {
        m_App.Ui().MessageBox(refusal, "", MB_ICONWARNING);
        return;
    }
    Open(ID_IMAGE_SCALE_CALIBRATION);
}

// A second-generation controller that already holds a compensation table gets a message instead of
// the dialog. The system check stands first, so that a system without compensation ends silently
// rather than with that message.
void MachineCommands::OnSystemCompensation()
{
    if (WithoutCompensation(m_Facts.systemType))
        return;
    const orbisk::vtController* controller = m_Document.GetController();
    if (controller != nullptr && m_Facts.deviceType == orbisk::kDeviceVtGen2 &&
        controller->HasStiffnessCompensationTable()) {
        m_App.Ui().MessageBox("This system and load cell pair\nhave been factory calibrated.", "",
                              orbisk::MB_OK);
        return;
    }
    Open(ID_SYSTEM_COMPENSATION, 0);
}

// Builds its own request instead of going through OnSystemCompensation, so a table already in the
// controller does not keep the dialog from opening here.
void MachineCommands::OpenSetupCompensation()
{
    if (WithoutCompensation(m_Facts.systemType))
        return;
    MachineDialogRequest request{&m_Document, m_Document.GetController(), m_Document.GetCollection(), 1, {}};
    m_App.m_MachineDialogs.Launch(MachineDialog::SystemCompensation, request);
}

// Makes the same choice as MachineDialogFor does for ID_LOAD_CELL_CALIBRATION. The two must change
// together, or the set-up and the command would use different dialogs on one machine.
void MachineCommands::OpenSetupLoadCellCalibration()
{
    const MachineDialog dialog = m_Facts.systemType == orbisk::kSystemPryllox
                                     ? MachineDialog::LoadCellCalibrationSpring
                                     : MachineDialog::LoadCellCalibrationWeight;
    MachineDialogRequest request{&m_Document, m_Document.GetController(), m_Document.GetCollection(), 1, {}};
    m_App.m_MachineDialogs.Launch(dialog, request);
}

// Launches with a request of its own because the four numbers come back in request.values, which
// Open does not hand to its caller. Any answer but IDOK leaves the controller untouched.
void MachineCommands::OnSystemCalibration()
{
    if (m_Biaxial == nullptr || !MachineDialogFor(ID_SYSTEM_CALIBRATION, m_Facts))
        return;
    MachineDialogRequest request{&m_Document, m_Document.GetController(), m_Biaxial, 0, {}};
    if (!m_App.m_MachineDialogs.Has(MachineDialog::CalibrationRangeValues) ||
        m_App.m_MachineDialogs.Launch(MachineDialog::CalibrationRangeValues, request) != orbisk::IDOK)
        return;
    auto* gen1 = dynamic_cast<orbisk::vtGen1*>(request.controller);
    const std::array<double, 4>& v = request.values;
    // One NaN or infinite number rejects all four: nothing is set and nothing is posted.
    if (gen1 == nullptr || !std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); }))
        return;
    // The inputs are stored before the request is posted, so that they are in place when it is
    // carried out.
    gen1->SetSystemCalibrationInputs(v[0], v[1], v[2], v[3]);
    Post(orbisk::kCommandSystemCalibration);
}

void MachineCommands::OnAdvanced()
{
    orbisk::vtController* controller = m_Document.GetController();
    if (controller != nullptr)
        Open(ID_ADVANCED);
    if (StageSequence* stage = m_Views.FindStageView(m_Document))
        stage->RefreshStiffnessCheck();
    // The parameters are read after the dialog has ended, so a change made while it was open
    // counts. The question stands last in the condition and appears only if compensation is
    // switched on, the controller has none, and the system is one of the two that IsAnyTorvanel
    // accepts.
    const orbisk::Collection* collection = m_Document.GetCollection();
    if (collection != nullptr && collection->m_Parameters.m_SystemCompensation != 0 &&
        controller != nullptr && !controller->HasStiffnessCompensation() &&
        IsAnyTorvanel(m_Facts.systemType) &&
        m_App.Ui().MessageBox("Perform System Stiffness Compensation Calibration?\n\nSystem Stiffness "
                              "Compensation will have no effect\nUntil properly calibrated.",
                              "", MB_YESNO | MB_ICONQUESTION) == orbisk::IDYES)
        OnSystemCompensation();
}

void MachineCommands::OnMoveToCentre()
{
    if (m_App.Ui().MessageBox(orbisk::CautiousQuestion(
            "This Operation Requires\nThe Ventrils to be Removed.\n\nDo you want to Continue?",
            MB_YESNO | MB_ICONWARNING)) == orbisk::IDYES &&
        m_Biaxial != nullptr)
        Post(orbisk::kCommandMoveToCentre);
}

// Can be reached on hardware that lacks the dialog, since Offered answers true for this id when
// none is chosen; the operator then gets a message. Without a controller the command ends
// silently.
void MachineCommands::OnSecondCustomPosition()
{
    if (!m_Facts.controller)
        return;
    if (m_Facts.deviceType != orbisk::kDeviceVtGen2) {
        m_App.Ui().MessageBox("Operation is not supported with this hardware version", "", orbisk::MB_OK);
        return;
    }
    Open(ID_CUSTOM_POSITION_CALIBRATION_2);
}

} // namespace brascot
