#pragma once

#include <clocale>
#include <cstdio>
#include <initializer_list>

// The programs take their locale from the environment, so a user with a
// decimal-comma locale must get the same files as anybody else. Every test runs
// under such a locale to prove it; without one installed the C locale stays.
inline void UseDecimalCommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr)
            return;
    }
    std::fprintf(stderr, "note: no decimal-comma locale installed; tests run in the C locale\n");
}
