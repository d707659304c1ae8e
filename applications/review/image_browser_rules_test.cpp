/*
 * Checks the browser's rules one by one through their return values, with small structures and
 * force samples built in place. No files are read: the tracking set path is compared as text.
 */
#include "review/image_browser_rules.h"

#include "review/object_data.h"

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(ImageBrowserRules, PlayRateStaysAtOneOrMore)
{
    EXPECT_EQ(BoundedPlayRate(0), 1u);
    EXPECT_EQ(BoundedPlayRate(-4), 1u);
    EXPECT_EQ(BoundedPlayRate(7), 7u);
    // 2^40 does not fit a 32 bit unsigned, so this also shows that the bound is applied before the
    // value is narrowed.
    EXPECT_EQ(BoundedPlayRate(1LL << 40), kMaxPlayRate);
}

TEST(ImageBrowserRules, RadiosMapToTheDocumentsOverlayKinds)
{
    EXPECT_EQ(OverlayKindOfRadio(0), 0); // points
    EXPECT_EQ(OverlayKindOfRadio(1), 2); // strains
    EXPECT_EQ(OverlayKindOfRadio(2), 1); // displacements
}

TEST(ImageBrowserRules, AStrainOverlayWithoutCellsSaysWhy)
{
    objectdata none;
    objectdata free;
    // Two points without a polygon stand for free points, which call for a different explanation
    // than no points at all.
    for (uint32_t id : {1u, 2u})
        free.m_Points[id].m_Id = id;
    objectdata grid;
    grid.BuildGrid(1, 1, 0, 0, 40, 40);
    EXPECT_NE(OverlayNothingToDraw(2, none).find("no points"), std::string::npos);
    // The tests look for a fragment that occurs in just one of the two messages, so the rest of
    // the wording can change.
    EXPECT_NE(OverlayNothingToDraw(2, free).find("form none"), std::string::npos);
    EXPECT_EQ(OverlayNothingToDraw(2, grid), "");
    for (int kind : {0, 1}) // points and displacements draw free points
        EXPECT_EQ(OverlayNothingToDraw(kind, free), "") << kind;
}

TEST(ImageBrowserRules, TrackingSetFileLiesInItsOwnFolder)
{
    EXPECT_EQ(TrackingSetFilePath("/tests/Run1", "Tracking", "Grid A"),
              "/tests/Run1/Tracking/Grid A/Grid A.trk");
}

TEST(ImageBrowserRules, ForceReadoutsFollowTheAxes)
{
    // With 1.23456 the two precisions differ visibly: 1.2 with one decimal, 1.235 with three.
    const ImageForces forces{1.23456, -2.5};
    struct Case
    {
        std::vector<uint16_t> units;
        int axes;
        std::string x, y;
    };
    const Case cases[] = {
        {{0x4, 0x20}, 2, "1.2", "-2.500"}, // mN and N
        {{0x20}, 1, "1.235", ""},          // one axis: no Force Y
        {{}, 2, "1.2", "-2.5"},            // no axis records
    };
    for (const Case& c : cases) {
        const auto [x, y] = ForceReadouts(forces, c.units, c.axes);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // Without a sample both texts are empty, even though two axes and their units are given.
    EXPECT_EQ(ForceReadouts(std::nullopt, {0x4, 0x4}, 2), (std::pair<std::string, std::string>{}));
}

} // namespace
} // namespace review
