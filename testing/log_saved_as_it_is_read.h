#pragma once

#include <filesystem>
#include <string>
#include <thread>

namespace orbisk::test {

// Someone saves a log just as the program reads it: the one reading that
// opens the log now gets `first`, and from the moment it has the log open the
// log holds `then`. (Whatever the log held goes; the log is a pipe until that
// reader has it open, and stays one when no reader comes within 30 s.)
class LogSavedAsItIsRead
{
public:
    LogSavedAsItIsRead(const std::filesystem::path& log, std::string first, const std::string& then);
    ~LogSavedAsItIsRead();
    LogSavedAsItIsRead(const LogSavedAsItIsRead&) = delete;
    LogSavedAsItIsRead& operator=(const LogSavedAsItIsRead&) = delete;

    // Whether a reader got `first` and the log then held `then`; waits for the reader.
    bool Served();

private:
    std::thread m_Feeder;
    bool m_Served = false;
};

} // namespace orbisk::test
