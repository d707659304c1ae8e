#pragma once

#include "platform/ui_service.h"

#include <cstdint>

namespace brascot {

// The box that ends a test: why it ended (the collection's stop reason), a
// note when the protocol or settings have unsaved changes, and the ways on:
// "Start a New Test" (Yes), "OK" (No, the default) and, with unsaved changes,
// "Save Template" (Cancel).
orbisk::MessageBoxRequest EndOfTestReport(int32_t stopReason, bool unsavedChanges);

} // namespace brascot
