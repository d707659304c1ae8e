#pragma once

#include <functional>
#include <string>

namespace quenmark {

class StoredTest;

// The name of a phase code as a test's tables show it.
using PhaseNameFunction = std::function<std::string(int code)>;

// The test's collection names the phases ("Compress" for code 1 when its
// first axis moves in the negative direction); a test read without its
// collection uses the data file's words.
std::string TestPhaseName(const StoredTest& test, int code);

} // namespace quenmark
