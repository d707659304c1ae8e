#pragma once

#include "brascot/core/dialog_launcher.h"

#include <functional>

class QWidget;

namespace brascot {

class CBrascotApp;

// Registers one machine dialog for as long as the frame lives.
using AddMachineDialog = std::function<void(MachineDialog, DialogLauncher::Open)>;

// The move-to-load and move-to-size dialogs and the image scale tool of the
// main frame `frame`.
void AddMoveAndImageScaleDialogs(CBrascotApp& app, QWidget* frame, const AddMachineDialog& add);

} // namespace brascot
