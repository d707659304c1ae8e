#pragma once

namespace quenmark {

// The analysis program from its command line to its exit code: the
// application object, the profile and the program, started and run. The
// program's main() is this; a start-up benchmark's stand-in for the program
// is this too, so that it loads and starts what the program does.
int QuenmarkMain(int argc, char** argv);

} // namespace quenmark
