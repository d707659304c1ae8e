/*
 * Puts a named pipe in the log's place and lets a thread wait for its reader. Once one has opened
 * it, the thread moves the prepared file over the pipe's name and feeds `first` to that reader.
 * Served() and the destructor join the thread, so m_Served is read only when it is final.
 */
#include "testing/log_saved_as_it_is_read.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbisk::test {

namespace fs = std::filesystem;

LogSavedAsItIsRead::LogSavedAsItIsRead(const fs::path& log, std::string first, const std::string& then)
{
    const fs::path saved = fs::path(log).concat(".saved");
    std::ofstream(saved, std::ios::binary) << then;
    std::error_code ignored;
    fs::remove(log, ignored);
    if (::mkfifo(log.c_str(), 0600) != 0)
        return;
    m_Feeder = std::thread([log, saved, first = std::move(first), this] {
        // Opening the pipe to write succeeds only once a reader has it open.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int fd = -1;
        while ((fd = ::open(log.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fd < 0)
            return;
        std::error_code renamed;
        // Renamed before anything is written, so a reader that has got `first` finds `then` when
        // it opens the log again.
        fs::rename(saved, log, renamed);
        ::fcntl(fd, F_SETFL, 0);
        m_Served = !renamed && ::write(fd, first.data(), first.size()) == static_cast<ssize_t>(first.size());
        ::close(fd);
    });
}

LogSavedAsItIsRead::~LogSavedAsItIsRead()
{
    if (m_Feeder.joinable())
        m_Feeder.join();
}

bool LogSavedAsItIsRead::Served()
{
    if (m_Feeder.joinable())
        m_Feeder.join();
    return m_Served;
}

} // namespace orbisk::test
