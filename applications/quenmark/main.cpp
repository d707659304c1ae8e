// The analysis program: stored tests with their data, images and results.
//   quenmark [[--test] TEST] [-open]
// TEST is a test file (.tst) or a test folder holding one; "-open" shows the
// open dialog at start.
#include "quenmark/ui/quenmark_main.h"

int main(int argc, char** argv)
{
    return quenmark::QuenmarkMain(argc, argv);
}
