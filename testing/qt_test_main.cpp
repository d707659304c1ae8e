#include "decimal_comma_locale.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widgets need an application object; the tests run offscreen
// (QT_QPA_PLATFORM=offscreen is set by CTest and defaulted here).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has just set the locale from the environment.
    UseDecimalCommaLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
