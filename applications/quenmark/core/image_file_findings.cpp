#include "quenmark/core/image_file_findings.h"

#include "images/image_loader.h"
#include "platform/number_text.h"
#include "platform/text_encoding.h"
#include "platform/worker_pool.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenmark {

namespace {

enum Fault
{
    Missing,
    Unreadable,
    Empty,
    NoPicture,
    FaultCount
};

Fault FaultOf(const std::string& path, const orbisk::CImageLoader& loader)
{
    // One open, one look at what it opened and one read of its header: a test
    // has thousands of images, and almost all of them are sound. Opened
    // without waiting, so that a pipe or a device never holds the check; only
    // a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Gone, or there but closed to the user.
        std::error_code error;
        return std::filesystem::exists(path, error) ? Unreadable : Missing;
    }
    struct stat status = {};
    Fault fault = Unreadable;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t pixelType = -1;
        if (status.st_size == 0)
            fault = Empty;
        else if (loader.ReadImageInfo(fd, path, width, height, pixelType) == orbisk::CImageLoader::kOk &&
                 pixelType >= 0)
            fault = FaultCount;
        else
            fault = NoPicture;
    }
    ::close(fd);
    return fault;
}

} // namespace

std::vector<std::string> ImageFileFindings(const std::vector<review::ImageRecord>& images)
{
    struct Found
    {
        size_t count = 0;
        std::string first;
    };
    std::array<Found, FaultCount> found;
    const orbisk::CImageLoader loader;
    // Each file is read on its own: thousands of them are read side by side,
    // then counted in their order.
    std::vector<Fault> faults(images.size());
    orbisk::WorkerPool::Shared().ParallelFor(images.size(),
                                             static_cast<int>(std::thread::hardware_concurrency()),
                                             [&](size_t i) { faults[i] = FaultOf(images[i].path, loader); });
    for (size_t i = 0; i < images.size(); ++i) {
        const Fault fault = faults[i];
        if (fault == FaultCount)
            continue;
        if (found[fault].count++ == 0)
            found[fault].first = images[i].fileName;
    }
    static constexpr std::array<const char*, FaultCount> kOne{"image is missing", "image cannot be opened",
                                                              "image is empty", "file holds no image"};
    static constexpr std::array<const char*, FaultCount> kMany{
        "images are missing", "images cannot be opened", "images are empty", "files hold no image"};
    std::vector<std::string> findings;
    for (size_t f = 0; f < found.size(); ++f)
        if (found[f].count > 0)
            findings.push_back(orbisk::FormatInt(static_cast<int64_t>(found[f].count)) + " " +
                               (found[f].count == 1 ? kOne[f] : kMany[f]) + " (the first is " +
                               orbisk::ToUtf8(found[f].first) + ").");
    return findings;
}

namespace {

// The image times (ms) a capture log lists: the first field of each line after
// the heading; a line that holds no number there is passed over.
std::set<int64_t> LoggedImageTimes(std::ifstream& log)
{
    std::set<int64_t> times;
    std::string line;
    std::getline(log, line);
    while (std::getline(log, line)) {
        int64_t ms = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), ms);
        if (error == std::errc() && ms >= 0)
            times.insert(ms);
    }
    return times;
}

std::string CountedFinding(size_t count, const char* one, const char* many, const std::string& first)
{
    return orbisk::FormatInt(static_cast<int64_t>(count)) + " " + (count == 1 ? one : many) +
           " (the first is " + orbisk::ToUtf8(first) + ").";
}

} // namespace

std::vector<std::string> CaptureLogFindings(const std::filesystem::path& log,
                                            const std::vector<review::ImageRecord>& images,
                                            const std::string& testName)
{
    std::ifstream file(log, std::ios::binary);
    if (!file.is_open())
        return {};
    std::set<int64_t> missing = LoggedImageTimes(file);
    size_t extra = 0;
    std::string firstExtra;
    for (const review::ImageRecord& image : images) {
        if (missing.erase(image.timeMs) == 0 && extra++ == 0)
            firstExtra = image.fileName;
    }
    std::vector<std::string> findings;
    if (!missing.empty()) {
        const int64_t first = *missing.begin();
        findings.push_back(
            CountedFinding(missing.size(), "image the image capture log lists is missing",
                           "images the image capture log lists are missing",
                           testName + orbisk::FormatC(".%06lld.%03lld", static_cast<long long>(first / 1000),
                                                      static_cast<long long>(first % 1000))));
    }
    if (extra > 0)
        findings.push_back(CountedFinding(extra, "image is not in the image capture log",
                                          "images are not in the image capture log", firstExtra));
    return findings;
}

} // namespace quenmark
