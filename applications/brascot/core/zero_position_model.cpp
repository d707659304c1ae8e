/*
 * Starts a calibration by posting a request to the controller, then reads its m_CalibrationState
 * from a timer call that renews itself until there is a result text for the state. Run clears the
 * shared fields and begins the polling, Poll ends it with an end code or an error box, and Cancel
 * ends it early by raising m_Abort. Timer calls may outlive the model, so they check the shared
 * m_Alive flag first.
 */
#include "brascot/core/zero_position_model.h"

#include "brascot/core/brascot_doc.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/system_compensation_model.h"
#include "devices/controller_command.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

namespace brascot {

ZeroPositionModel::ZeroPositionModel(CBrascotDoc* document, orbisk::vtController* controller,
                                     orbisk::Collection* collection, orbisk::UiService& ui,
                                     DeferredCalls& timers)
    : m_Document(document), m_Controller(controller), m_Collection(collection), m_Ui(ui), m_Timers(timers),
      m_Jog(
          [this](int speed, uint8_t direction) {
              return m_Document == nullptr || m_Document->Jog(kJogChannel, speed, direction, 0);
          },
          timers)
{
}

ZeroPositionModel::~ZeroPositionModel()
{
    *m_Alive = false;
    m_Jog.Release();
}

bool ZeroPositionModel::ShowsSetupPicture() const
{
    if (m_Controller == nullptr)
        return false;
    const int32_t type = m_Controller->GetDeviceType();
    return type == orbisk::kDeviceVtGen1 || (type == orbisk::kDeviceVtGen2 && orbisk::ControllerSubType == 0);
}

void ZeroPositionModel::ZeroLoadCells()
{
    if (m_Collection != nullptr && m_Controller != nullptr)
        m_Controller->PostRequest(orbisk::kCommandZeroLoadCells);
}

void ZeroPositionModel::Run(const std::string& springLength)
{
    if (springLength.empty()) {
        m_Ui.MessageBox("Error:  Enter Spring Length", "", orbisk::MB_OK);
        return;
    }
    // A minus sign or a space is refused as well.
    if (springLength.find_first_not_of("0123456789.") != std::string::npos) {
        m_Ui.MessageBox("Error:  Spring Length Contains Non-Numbers", "", orbisk::MB_OK);
        return;
    }
    if (m_Controller == nullptr)
        return;
    // Cleared before the request is posted, so that neither an old result nor an earlier Cancel's
    // abort carries over to this run.
    m_Controller->m_CalibrationState = 0;
    m_Controller->m_Abort = false;
    m_Controller->m_ReferenceSize = orbisk::LeadingDouble(springLength);
    m_Controller->PostRequest(orbisk::kCommandZeroPositionCalibration);
    // Pressing Run again while polling posts another request but adds no second chain of timer
    // calls.
    if (!m_Polling) {
        m_Polling = true;
        SchedulePoll();
    }
}

void ZeroPositionModel::Cancel()
{
    m_Jog.Release();
    // Nobody watches the search once the dialog is gone.
    if (m_Polling && m_Controller != nullptr)
        m_Controller->m_Abort = true;
    m_Polling = false;
}

void ZeroPositionModel::JogPress(uint8_t direction)
{
    const bool gen2 = m_Controller != nullptr && m_Controller->GetDeviceType() == orbisk::kDeviceVtGen2;
    m_Jog.Press(gen2 ? 5 : 6, direction);
}

void ZeroPositionModel::SchedulePoll()
{
    m_Timers.CallAfter(kPollMs, [this, alive = m_Alive] {
        // The order matters: m_Polling belongs to the model and may be read only while alive, the
        // captured copy, is true.
        if (*alive && m_Polling)
            Poll();
    });
}

void ZeroPositionModel::Poll()
{
    // m_Controller needs no check: polling starts only in Run, past its null check.
    const int32_t result = m_Controller->m_CalibrationState.load();
    if (CalibrationResultText(result).empty()) {
        SchedulePoll();
        return;
    }
    m_Polling = false;
    m_Controller->m_CalibrationState = 0;
    if (result == 1) {
        m_Ui.MessageBox("Zero Position Calibration Successfully Completed.\nPress OK to Reset Actuators\n",
                        "", orbisk::MB_ICONINFORMATION);
        m_Controller->PostRequest(orbisk::kCommandResetActuators);
        m_EndCode = 1;
    } else if (result == 2) {
        // Result 2 ends the dialog as success does, but with no message and no actuator reset.
        m_EndCode = 1;
    } else {
        m_Ui.MessageBox(CalibrationResultText(result), "", orbisk::MB_ICONERROR);
    }
    if (m_Changed)
        m_Changed();
}

} // namespace brascot
