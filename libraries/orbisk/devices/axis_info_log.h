#pragma once

#include "devices/controller_axis.h"
#include "platform/output_file.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orbisk {

// The small text file through which a test remembers its machine: the system
// type and sub-type, then the axis table, one axis a line.

// Why `name` would not read back from the log, whose reader takes it as one
// blank-delimited word ("holds a blank", "is empty", ...); empty when it would.
std::string AxisNameBreakingTheLog(std::string_view name);

// Writes the process-wide system type and sub-type and the axes, as a whole
// file: an earlier log stays as it was unless the new one is complete. False
// when the file could not be written (callers do not report it). `write` as
// WriteWholeFile's.
bool WriteAxisInfoLog(const std::filesystem::path& path, const std::vector<ControllerAxis>& axes,
                      const FileWriteFunction& write = {});

// Reads a log back: stores its system type and sub-type process-wide and replaces
// `axes`. A file that cannot be opened or lacks the header changes nothing; of
// a malformed table the well-formed lines before the fault are kept. At most 255
// axis lines are read.
bool ReadAxisInfoLog(const std::filesystem::path& path, std::vector<ControllerAxis>& axes);

} // namespace orbisk
