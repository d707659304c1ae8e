/*
 * Runs the GoogleTest tests, with the decimal comma locale set beforehand.
 */
#include "decimal_comma_locale.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseDecimalCommaLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
