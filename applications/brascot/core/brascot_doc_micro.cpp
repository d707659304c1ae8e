// The micro-compression tester in the test document: its simulated rig, the
// control panel's jogs as manual requests, and Execute.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/doc_templates.h"
#include "brascot/core/document_views.h"
#include "brascot/core/simulated_micro_rig.h"
#include "collections/collect_veltrane_tamplor.h"
#include "devices/controller_system.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <optional>

namespace brascot {
namespace {

// The piezo controller knows four jog speeds: the panel's ten fall into them.
int32_t ManualJogSpeed(int panelSpeed)
{
    return panelSpeed <= 0 ? 0 : std::clamp((panelSpeed + 2) / 3, 1, 4);
}

} // namespace

orbisk::CollectVeltraneTamplor* CBrascotDoc::GetMicroCollection() const
{
    return dynamic_cast<orbisk::CollectVeltraneTamplor*>(m_pCollection.get());
}

CBrascotDoc::PanelFacts CBrascotDoc::ReadPanelFacts() const
{
    PanelFacts facts;
    facts.machine = ReadPanelMachine(GetController());
    const orbisk::CollectVeltraneTamplor* micro = GetMicroCollection();
    facts.machine.microCompression = micro != nullptr;
    facts.machine.microShearSensor =
        micro != nullptr && micro->FindKeyenceDevice(2, false) != orbisk::kNotPresentId;
    // The micro-compression tester has no panel of its own: the planar biaxial one serves it.
    facts.panelTemplate = micro != nullptr
                              ? kMessageView
                              : ControlPanelTemplate(orbisk::ControllerSystemType.load(), GetAxisCount());
    return facts;
}

PanelMachine CBrascotDoc::GetPanelMachine() const
{
    return m_PanelFactsWhileConnecting ? m_PanelFactsWhileConnecting->machine : ReadPanelFacts().machine;
}

int CBrascotDoc::GetPanelTemplate() const
{
    return m_PanelFactsWhileConnecting ? m_PanelFactsWhileConnecting->panelTemplate
                                       : ReadPanelFacts().panelTemplate;
}

int CBrascotDoc::GetPanelCompactHeight() const
{
    std::optional<PanelKind> kind;
    switch (GetPanelTemplate()) {
    case kMessageView:
        kind = PanelKind::Generic;
        break;
    case kMessageView2Axis:
        kind = PanelKind::TwoAxis;
        break;
    case kMessageView3Axis:
        kind = PanelKind::ThreeAxis;
        break;
    case kMessageViewArtery:
        kind = PanelKind::Artery;
        break;
    case kMessageViewUni:
        kind = PanelKind::Uni;
        break;
    default:
        break;
    }
    return kind ? CompactPanelHeight(MakePanelLayout(*kind, GetPanelMachine())) : kTallPanelHeight;
}

bool CBrascotDoc::ConnectMicroCompression(orbisk::CollectVeltraneTamplor& micro)
{
    if (micro.m_SimulatedRig.empty()) {
        micro.DetectDevicePorts();
    } else {
        std::string problem;
        m_SimulatedRig = SimulatedMicroRig::Attach(micro.m_SimulatedRig, micro, problem);
        if (!m_SimulatedRig) {
            m_App.Ui().MessageBox("ERROR\n" + problem + "\n", "", orbisk::MB_ICONERROR);
            return false;
        }
    }
    // The devices decide which of the rigs this is.
    micro.DetectHardwareKind();
    return true;
}

void CBrascotDoc::JogMicroCompression(orbisk::CollectVeltraneTamplor& micro, int channel, int speed,
                                      uint8_t direction)
{
    if (channel < 4 || channel > 7)
        return;
    // The panel's vertical pair moves the beam's base up and down, its
    // horizontal pair sideways; an arrow pointing down or right moves it
    // toward the specimen.
    const bool vertical = channel >= 6;
    const bool firstOfPair = channel == 4 || channel == 6;
    const bool outward = direction != 0;
    const bool towardSpecimen = vertical ? outward == firstOfPair : outward != firstOfPair;
    // The tester's motors count away from the specimen, the stage's and
    // the piezo's toward it.
    const bool positive = micro.GetHardwareKind() == 0 ? !towardSpecimen : towardSpecimen;
    orbisk::MicroManualRequest& request = micro.ManualRequest();
    request.jogSpeed = ManualJogSpeed(speed);
    request.jogDirection = static_cast<uint8_t>(positive ? 1 : 0);
    request.word = vertical ? 3 : 1;
}

void CBrascotDoc::OnExecuteMicroCompression(orbisk::CollectVeltraneTamplor& micro)
{
    // Last: a new test folder is made only for a run that starts.
    if (!ConfirmDriveSpace() || !ConfirmRunFolder())
        return;
    m_bCollectNewEnabled = false;
    m_Views.CommandsChanged(*this);
    // The set-up's manual control ends; its start step is PrepareTestStart.
    micro.ManualRequest().word = orbisk::MicroManualRequest::kEndManualControl;
}

} // namespace brascot
