#pragma once

namespace orbisk {

// Ends the modal windows on screen so that the loops that run them return:
// message boxes with their default button, other dialogs as cancelled. GUI
// thread. True when there was one.
bool EndModalWindows();

} // namespace orbisk
