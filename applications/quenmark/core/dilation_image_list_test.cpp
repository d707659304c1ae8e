/*
 * Checks sorting, duplicates that differ in case and removal by row, all on one list.
 */
#include "quenmark/core/dilation_image_list.h"

#include <gtest/gtest.h>

namespace quenmark {
namespace {

using Names = std::vector<std::string>;

TEST(DilationImageList, KeepsEachNameOnceSortedIgnoringCase)
{
    DilationImageList list;
    list.Add({"b.jpg", "A.jpg", "c.jpg"});
    list.Add({"a.jpg", "c.jpg", "B0.jpg"});
    EXPECT_EQ(list.Names(), (Names{"A.jpg", "b.jpg", "B0.jpg", "c.jpg"}));
    // Row 0 given twice removes "A.jpg" but not "b.jpg" after it.
    list.Remove({3, 0, 0, 9, -1});
    EXPECT_EQ(list.Names(), (Names{"b.jpg", "B0.jpg"}));
    list.Clear();
    EXPECT_TRUE(list.Names().empty());
}

} // namespace
} // namespace quenmark
