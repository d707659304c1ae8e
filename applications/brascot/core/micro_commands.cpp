#include "brascot/core/micro_commands.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "collections/collect_veltrane_tamplor.h"

namespace brascot {

bool MicroCommands::InManualControl() const
{
    // Before Execute the set-up's loop runs; after the test the document's.
    const CBrascotDoc& d = m_Document;
    return d.m_nOpenMode == 0 && !d.m_bStopEnabled && (d.m_bExecuteEnabled || d.m_bResetEnabled);
}

void MicroCommands::Update(CommandState& state) const
{
    const orbisk::CollectVeltraneTamplor* micro = m_Document.GetMicroCollection();
    if (micro == nullptr)
        return;
    const bool manual = InManualControl();
    state.Enable(ID_SNAP_IMAGE,
                 manual && micro->FirstCamera() != nullptr && m_App.m_SnapshotEditor != nullptr);
    state.Enable(ID_CALIBRATE_PIEZO, manual && micro->CanCalibratePiezo());
    for (int id : {ID_READ_STAGE_POSITIONS, ID_EXERCISE_STAGE_AXES})
        state.Enable(id, manual && micro->StageDrivesAllAxes());
    // The specimen is described before its run (a set in % runs from its
    // gauge length) and after it; the rig's loop leaves the dialogs alone.
    for (int id : {ID_COMMENTS, ID_DIMENSIONS})
        state.Enable(id, manual && m_App.m_SpecimenPrompts != nullptr);
}

bool MicroCommands::Run(int id)
{
    orbisk::CollectVeltraneTamplor* micro = m_Document.GetMicroCollection();
    int32_t request = orbisk::MicroManualRequest::kNone;
    switch (id) {
    case ID_SNAP_IMAGE:
        request = orbisk::MicroManualRequest::kSnapImages;
        break;
    case ID_CALIBRATE_PIEZO:
        request = orbisk::MicroManualRequest::kCalibratePiezo;
        break;
    case ID_READ_STAGE_POSITIONS:
        request = orbisk::MicroManualRequest::kReadPositions;
        break;
    case ID_EXERCISE_STAGE_AXES:
        request = orbisk::MicroManualRequest::kExerciseAxes;
        break;
    default:
        return false;
    }
    if (micro != nullptr && InManualControl())
        micro->ManualRequest().word = request;
    return true;
}

} // namespace brascot
