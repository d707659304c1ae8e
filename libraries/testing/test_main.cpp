#include <clocale>
#include <cstdio>

#include <gtest/gtest.h>

// The programs take their locale from the environment, so a user with a
// decimal-comma locale must get the same files as anybody else. Every test runs
// under such a locale to prove it; without one installed the C locale stays.
static void UseDecimalCommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr)
            return;
    }
    std::fprintf(stderr, "note: no decimal-comma locale installed; tests run in the C locale\n");
}

int main(int argc, char** argv)
{
    UseDecimalCommaLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
