#pragma once

// The yardstick an open of a stored test is measured against: every byte of
// its number files read once, the image folder listed, each image's first
// bytes read and every field that is a number converted once, on as many of
// the pool's threads as an open reads its data table on (a piece of whole
// lines each, an image each). The images' first bytes are in it because an
// open must read them: it tells of every image that holds no picture, which
// only its header shows.

#include "convert_fields.h"
#include "platform/worker_pool.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

// The first bytes of a file, as far as an image's header may reach (an open
// reads no further into a sound picture); how many there were.
inline size_t ReadHeaderBytes(const std::filesystem::path& file)
{
    std::array<char, 64 * 1024> header;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t got = ::read(fd, header.data(), header.size());
    ::close(fd);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

// The sum of the numbers and header bytes read, that the work is not left out.
inline double ReadAndConvert(const std::vector<std::filesystem::path>& numberFiles,
                             const std::filesystem::path& imageFolder)
{
    orbisk::WorkerPool& pool = orbisk::WorkerPool::Shared();
    const int threads = orbisk::WorkerPool::Processors();
    double sum = 0;
    for (const std::filesystem::path& file : numberFiles) {
        // Read at once into a string of the file's size, as a plain program
        // reads a file whole.
        std::string text(std::filesystem::file_size(file), '\0');
        std::ifstream(file, std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
        std::vector<const char*> cuts{text.data()};
        for (int k = 1; k < threads; ++k) {
            const size_t at =
                text.find('\n', text.size() * static_cast<size_t>(k) / static_cast<size_t>(threads));
            cuts.push_back(at == std::string::npos ? text.data() + text.size() : text.data() + at + 1);
        }
        cuts.push_back(text.data() + text.size());
        std::vector<double> sums(cuts.size() - 1);
        pool.ParallelFor(sums.size(), threads, [&](size_t k) {
            sums[k] = cuts[k] < cuts[k + 1] ? ConvertFields(cuts[k], cuts[k + 1]) : 0;
        });
        for (double part : sums)
            sum += part;
    }
    std::vector<std::filesystem::path> images;
    for (const auto& entry : std::filesystem::directory_iterator(imageFolder))
        images.push_back(entry.path());
    std::vector<size_t> headerBytes(images.size());
    pool.ParallelFor(images.size(), threads, [&](size_t i) { headerBytes[i] = ReadHeaderBytes(images[i]); });
    for (size_t bytes : headerBytes)
        sum += static_cast<double>(bytes);
    return sum;
}

} // namespace bench
