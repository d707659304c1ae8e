#pragma once

#include <functional>

namespace orbisk {

// Runs `work` on the GUI thread: at once when called there, else queued to its
// event loop. Never waits, so a worker cannot block the GUI thread this way.
void RunOnGuiThread(std::function<void()> work);

} // namespace orbisk
