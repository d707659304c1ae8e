#pragma once

namespace orbisk {
class MultiSetProtocol;
class UiService;
class vtController;
} // namespace orbisk

namespace brascot {

// Adapts a protocol written for another hardware version to the machine: on
// a second-generation machine a first-version template's force steps become
// ramps and its surplus sets go; on an older machine a second-version
// template's force functions become steps and it runs one pass. What changed is
// reported in one box, and the controller then records the machine's version
// so that a later "Save As Template" writes an updated template. -1 without a
// controller; 1 when the versions agree or something changed; 0 otherwise.
int MatchTemplateToHardware(orbisk::vtController* controller, orbisk::MultiSetProtocol& protocol,
                            orbisk::UiService& ui);

} // namespace brascot
