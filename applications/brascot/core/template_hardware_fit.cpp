/*
 * Compares the version a template was written for with the controller's generation and edits the
 * protocol in place where they differ. Each edit adds a line to one report, shown once at the end
 * and only if something changed. A shared helper rewrites the force functions in both directions,
 * steered by a rule and a target function. The controller's recorded version is updated last, so a
 * repeated call finds the versions equal.
 */
#include "brascot/core/template_hardware_fit.h"

#include "collections/multi_set_protocol.h"
#include "devices/device_type.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_controller.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <string>

namespace brascot {
namespace {

// Gives force-controlled axes the function `to` where `applies` says so; the
// lines name the axis and the set counted from 1.
template <typename Rule>
bool ChangeForceFunctions(orbisk::MultiSetProtocol& protocol, bool withY, Rule applies, int32_t to,
                          const char* lineFormat, std::string& report)
{
    bool changed = false;
    for (int i = 0; i < protocol.GetSetCount(); ++i) {
        orbisk::ProtocolSet set;
        // Works on a copy and writes it back only if an axis changed, so untouched sets are not
        // replaced.
        protocol.CopySet(set, i);
        bool setChanged = false;
        for (int axis = 0; axis < (withY ? 2 : 1); ++axis) {
            if (set.mode[axis] != orbisk::ModeForce || !applies(set.function[axis]))
                continue;
            set.function[axis] = to;
            // The format must take a character and then an integer. Axis 0 of the set at index 1
            // is reported as X and 2.
            report += orbisk::FormatC(lineFormat, axis == 0 ? 'X' : 'Y', i + 1);
            setChanged = true;
        }
        if (setChanged) {
            protocol.ReplaceSet(i, set);
            changed = true;
        }
    }
    return changed;
}

} // namespace

int MatchTemplateToHardware(orbisk::vtController* controller, orbisk::MultiSetProtocol& protocol,
                            orbisk::UiService& ui)
{
    if (controller == nullptr)
        return -1;
    // Every type other than the second generation counts as version 1.
    const int machine = controller->GetDeviceType() == orbisk::kDeviceVtGen2 ? 2 : 1;
    const int written = controller->m_TemplateHardwareVersion;
    // Equal versions return 1 with no box, the same value as after a change.
    if (machine == written)
        return 1;
    std::string report = "Template does not match Hardware Version.\nSome Changes will be automatically "
                         "applied.\nUpdated templates can be saved by selecting\nSave As Template from the "
                         "File menu\n\n";
    const bool withY = orbisk::vtController::IsPryllox();
    bool changed = false;
    if (machine > written) {
        changed = ChangeForceFunctions(
            protocol, withY, [](int32_t function) { return function == orbisk::FunctionStep; },
            orbisk::FunctionRamp,
            "Force Control %c-Axis Step Function\n   has been changed to Ramp for Set %d\n", report);
        // The limit depends on the number of axes, so it is asked of the controller's actual axis
        // count.
        const int maximum = orbisk::vtGen2::GetMaxSetCount(controller->GetAxisCount());
        if (protocol.GetSetCount() > maximum) {
            report += orbisk::FormatC(
                "Template exceeds maximum number of sets\n   test has been reduced to %d rows\n", maximum);
            // Sets are removed from the end, so those that remain keep their numbers and order.
            while (protocol.GetSetCount() > maximum)
                protocol.DeleteSet(protocol.GetSetCount() - 1);
            changed = true;
        }
    } else {
        // Any force function but a step is replaced, ramps and sinusoids alike. Sets in other
        // modes keep theirs.
        changed = ChangeForceFunctions(
            protocol, withY, [](int32_t function) { return function != orbisk::FunctionStep; },
            orbisk::FunctionStep, "Force Control %c-Axis Function\n   has been changed to Step for Set %d\n",
            report);
        // Any count other than 1 is forced to a single pass, including 0.
        if (protocol.m_RepeatAll != 1) {
            protocol.m_RepeatAll = 1;
            report += "Repeats of Entire Sequence\n   is not supported with this hardware version\n";
            changed = true;
        }
    }
    if (changed)
        ui.MessageBox(report, "", orbisk::MB_ICONEXCLAMATION);
    // Recorded even when nothing had to change: such a call returns 0, and the next one returns 1
    // at the version check.
    controller->m_TemplateHardwareVersion = machine;
    return changed ? 1 : 0;
}

} // namespace brascot
