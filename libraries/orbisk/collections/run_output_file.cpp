/*
 * Appends text to an open file under a lock, one thread at a time.
 */
#include "collections/run_output_file.h"

namespace orbisk {

bool RunOutputFile::Write(const std::string& text)
{
    std::lock_guard<std::mutex> guard(lock);
    return !file.IsOpen() || file.Append(text);
}

} // namespace orbisk
