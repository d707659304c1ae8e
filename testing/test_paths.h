#pragma once

#include <filesystem>

// Folders, files and programs that a test program reaches by absolute path.
// The build defines them in a small source of its own for each test program
// (orbisk_test_path in cmake/OrbiskTargets.cmake) rather than in a compile
// definition, so that no other object holds a path of this checkout and the
// compiler cache serves a clone in any folder. A test program defines only the
// ones it is given.
namespace orbisk::test {

std::filesystem::path TestDataDir();       // the testdata/ folder beside the tests
std::filesystem::path RecordingsDir();     // the test folders the recordings fixture writes
std::filesystem::path OtherPlatformTest(); // a test folder written by the other platform
std::filesystem::path RuntestTestFile();   // the test file of a test recorded by orbisk-runtest
std::filesystem::path RuntestPath();       // the orbisk-runtest program
std::filesystem::path MicrotestPath();     // the orbisk-microtest program
std::filesystem::path BrascotPath();       // the control program
std::filesystem::path QuenmarkPath();      // the analysis program
std::filesystem::path SimulatedHardware(); // the default hardware file beside the programs
std::filesystem::path SourceDir();         // the checkout's sources

} // namespace orbisk::test
