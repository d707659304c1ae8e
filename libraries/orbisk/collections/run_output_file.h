#pragma once

#include "platform/output_file.h"

#include <mutex>
#include <string>

namespace orbisk {

// UI callback code of the notice that test data could not be written.
constexpr int kUiDataWriteError = 90;

// An output text file of a run, written from more than one thread.
struct RunOutputFile
{
    OutputFile file;
    std::mutex lock;
    // Appends `text` whole or not at all; true when it reached the file or
    // the file is not open.
    bool Write(const std::string& text);
};

} // namespace orbisk
