#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orbisk {

// The kinds of test, by the files they write.
enum class TestKind
{
    Biaxial,
    MicroCompression,
    Any, // not known yet: every kind's files must fit
};

// Every file a test of that kind writes is named by the test's name followed
// by one of these endings (images with the longest time they name, files
// still being written with ".part").
const std::vector<std::string>& TestFileEndings(TestKind kind);

// Empty when `name` can name a file or folder on either platform: not blank,
// no path separator, none of < > : " | ? * and no control character, not
// ending in a blank or a dot (the other platform drops those); not "." or "..".
// Else what is wrong with it, speaking of it as `what` ("the test name").
std::string PortableNameProblem(const std::string& name, const std::string& what);

// Empty when `name` can name a test in `folder`: a portable name short enough
// that every file a test of that kind writes fits the file system's name
// limit. Else what is wrong with it. Tests move between the platforms with
// their folders.
std::string TestNameProblem(const std::filesystem::path& folder, const std::string& name,
                            TestKind kind = TestKind::Any);

// Removes the files a test of that name wrote in its folder (test and data
// files, its logs and images) and nothing else, so that a test written over
// an earlier one never mixes the two. Empty when done; else what was left.
std::string RemoveTestFiles(const std::filesystem::path& testFolder, const std::string& name);

} // namespace orbisk
