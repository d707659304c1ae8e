/*
 * Checks the settings object against an in-memory store: what an empty store yields, what each of
 * the two resets touches, and that saved values return through a second object built on the same
 * store.
 */
#include "tracking/tracking_settings.h"

#include "platform/settings_store.h"

#include <gtest/gtest.h>

namespace orbisk {
namespace {

TEST(TrackingSettings, EmptyProfileGivesTheFallbacks)
{
    const InMemorySettingsStore store;
    const TrackingSettings s(store);
    EXPECT_EQ(s.m_SearchX, 25);
    EXPECT_EQ(s.m_SearchY, 13);
    EXPECT_EQ(s.m_SourceX, 31);
    EXPECT_EQ(s.m_SourceY, 31);
    EXPECT_TRUE(s.m_UseDeformableTemplates);
    EXPECT_EQ(s.m_HybridEvery, 10);
    EXPECT_EQ(s.m_RigidGroupSize, 4);
    EXPECT_EQ(s.m_DegreeRange, 6.0);
    EXPECT_EQ(s.m_AngleIncrement, 1.0);
    EXPECT_EQ(s.m_BinningTemplate, 1);
    EXPECT_EQ(s.m_BinningSearch, 1);
    EXPECT_TRUE(s.m_UseMultiThreadTracking);
    EXPECT_FALSE(s.m_UsePyramidTracking || s.m_ApplyPreProcessing || s.m_EnableRotation || s.m_TrackSpecial ||
                 s.m_SubPixel || s.m_Option1 || s.m_TrackingNamePref);
}

TEST(TrackingSettings, ResetTransposesTheSearchRegion)
{
    const InMemorySettingsStore store;
    TrackingSettings s(store);
    s.ResetSearchParameters();
    EXPECT_EQ(s.m_SearchX, 13);
    EXPECT_EQ(s.m_SearchY, 25);
}

TEST(TrackingSettings, SavedValuesComeBackAndAnglesAreText)
{
    InMemorySettingsStore store;
    TrackingSettings s(store);
    s.m_DegreeRange = 7.5;
    s.m_SearchX = 41;
    s.m_UsePyramidTracking = true;
    s.m_HybridEvery = 3;
    // Both saves are needed: m_UsePyramidTracking is a preference, while the other three changed
    // fields are search parameters.
    s.SaveSearchParameters(store);
    s.Save(store);
    // Comparing with literal text pins the stored format itself, which a save and reload alone
    // would not show.
    EXPECT_EQ(store.GetString("TrackingSettings", "m_degreeRange", ""), "7.500000");
    EXPECT_EQ(store.GetString("TrackingSettings", "m_usePyramidTracking", ""), "1");
    // A fresh object can only have these values from the store.
    const TrackingSettings again(store);
    EXPECT_EQ(again.m_DegreeRange, 7.5);
    EXPECT_EQ(again.m_SearchX, 41);
    EXPECT_EQ(again.m_HybridEvery, 3);
    EXPECT_TRUE(again.m_UsePyramidTracking);

    // The fallback of 1.0 serves a missing key only; a key that is present but holds no number
    // gives 0. The 5 shows that a flag need not be exactly 1.
    store.SetString("TrackingSettings", "m_AngleIncrement", "abc");
    store.SetString("TrackingSettings", "m_subPixel", "5");
    const TrackingSettings odd(store);
    EXPECT_EQ(odd.m_AngleIncrement, 0.0);
    EXPECT_TRUE(odd.m_SubPixel);
}

TEST(TrackingSettings, SetDefaultsRestoresThePreferencesOnly)
{
    const InMemorySettingsStore store;
    TrackingSettings s(store);
    // Each value differs from its default, so the checks below can tell restored fields from
    // untouched ones.
    s.m_UseMultiThreadTracking = false;
    s.m_ImagesPref = 1;
    s.m_SearchX = 99;
    s.SetDefaults();
    EXPECT_TRUE(s.m_UseMultiThreadTracking);
    EXPECT_EQ(s.m_ImagesPref, 0);
    EXPECT_EQ(s.m_SearchX, 99);
}

} // namespace
} // namespace orbisk
