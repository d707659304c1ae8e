#pragma once

#include <filesystem>

namespace orbisk {
class BusyRunner;
class UiService;
} // namespace orbisk

namespace quenmark {

class SavePathChooser;

// What the data windows need of the program: messages and questions, the
// save-as dialog, long work behind the progress window, and the folder
// exports go to (the test's).
struct DataServices
{
    orbisk::UiService& ui;
    SavePathChooser& chooser;
    orbisk::BusyRunner& runner;
    std::filesystem::path exportFolder;
};

} // namespace quenmark
