#pragma once

namespace orbisk {

// Makes the collections build live video, last-image and console displays of
// this library; called by a program with windows at start-up. Headless runs
// keep the headless displays.
void RegisterQtDisplays();

} // namespace orbisk
