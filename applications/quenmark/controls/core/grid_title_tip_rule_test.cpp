#include "quenmark/controls/core/grid_title_tip_rule.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

TEST(TitleTipPlacementTest, OnlyATextThatDoesNotFitGetsATipOverTheCell)
{
    const GridRect title{10, 20, 70, 36};
    EXPECT_FALSE(TitleTipPlacement(title, 59, 0));
    EXPECT_FALSE(TitleTipPlacement(title, 60, 0));
    const std::optional<GridRect> tip = TitleTipPlacement(title, 61, 0);
    ASSERT_TRUE(tip);
    EXPECT_EQ(*tip, (GridRect{10, 20, 71, 36}));
    // An offset moves the text right and counts on both sides.
    EXPECT_FALSE(TitleTipPlacement(title, 45, 5));
    EXPECT_EQ(TitleTipPlacement(title, 46, 5), (GridRect{15, 20, 66, 36}));
    EXPECT_FALSE(TitleTipPlacement(GridRect{10, 20, 10, 36}, 100, 0));
}

} // namespace
} // namespace quenmark
