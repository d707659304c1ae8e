// The yardstick as first_open_bench starts it: a plain program, linked only
// with what it needs, that reads and converts a stored test's files once
// ("read_and_convert.h") on the threads it may run on and ends.
//   read_and_convert_once IMAGE_FOLDER NUMBER_FILE...

#include "read_and_convert.h"

#include <cstdio>
#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IMAGE_FOLDER NUMBER_FILE...\n", argv[0]);
        return 2;
    }
    const std::vector<std::filesystem::path> numberFiles(argv + 2, argv + argc);
    // The sum is written, that the work is not left out.
    std::printf("%g\n", bench::ReadAndConvert(numberFiles, argv[1]));
    return 0;
}
