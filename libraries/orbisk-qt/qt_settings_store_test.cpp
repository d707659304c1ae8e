/*
 * Writes settings through one store, syncs and destroys it, then reads them through a second store
 * on the same INI file. This covers defaults, overwritten numbers, keys with a space and removal.
 */
#include "orbisk-qt/qt_settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(QtSettingsStore, KeepsSectionsAndLocaleFreeNumbersAcrossInstances)
{
    // Declared before the stores, so the directory is deleted only after they are gone.
    QTemporaryDir dir;
    const QString file = dir.filePath("profile.ini");
    {
        QtSettingsStore store(file);
        EXPECT_FALSE(store.Contains("DisplaySettings", "ResizeRectColor"));
        EXPECT_EQ(store.GetInt("DisplaySettings", "ResizeRectColor", 13408074), 13408074);
        store.SetInt("DisplaySettings", "ResizeRectColor", 255);
        store.SetDouble("DisplaySettings", "m_vectorScaleFactor", 2.5);
        store.SetString("Settings", "Last Test", "Muscle A");
        store.SetString("Settings", "Gone", "x");
        store.Remove("Settings", "Gone");
        store.Sync();
    }
    QtSettingsStore store(file);
    EXPECT_EQ(store.GetInt("DisplaySettings", "ResizeRectColor", 0), 255);
    // Reading the number as text shows that it is kept with a point, not a locale's comma.
    EXPECT_EQ(store.GetString("DisplaySettings", "m_vectorScaleFactor", ""), "2.5");
    EXPECT_EQ(store.GetDouble("DisplaySettings", "m_vectorScaleFactor", 0), 2.5);
    EXPECT_EQ(store.GetString("Settings", "Last Test", ""), "Muscle A");
    EXPECT_FALSE(store.Contains("Settings", "Gone"));
    EXPECT_EQ(store.GetString("Settings", "Gone", "default"), "default");
}

} // namespace
} // namespace orbisk
