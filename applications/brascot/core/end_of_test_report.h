#pragma once

#include "brascot/core/run_files.h"
#include "platform/ui_service.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brascot {

// The box that ends a test: why it ended (the collection's stop reason), a
// note when the protocol or settings have unsaved changes, and the ways on:
// "Start a New Test" (Yes), "OK" (No, the default) and, with unsaved changes,
// "Save Template" (Cancel). It names the test folder and counts what the run
// wrote there. For a reason past the table's (above 8) `why`, the run's own
// account, is the text: such an end reads as a stop, never as a success.
// Each accessory the run went on without (its device and fault), and the
// sample slots the run lost, follow as warnings, and turn a report that would
// only inform into a warning. A test being closed is offered no new test:
// "OK" (the default) and, with unsaved changes, "Save Template" (Cancel).
orbisk::MessageBoxRequest EndOfTestReport(int32_t stopReason, bool unsavedChanges, const RunSummary& run,
                                          const std::string& why = {},
                                          const std::vector<std::string>& accessoryFaults = {},
                                          bool offerNewTest = true);

} // namespace brascot
