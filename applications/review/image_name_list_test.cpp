/*
 * Checks adding, removing and replacing names in both styles, with the order of the result
 * compared along with its contents.
 */
#include "review/image_name_list.h"

#include <gtest/gtest.h>

namespace review {
namespace {

using Names = std::vector<std::string>;

TEST(ImageNameList, InOrderAddsOnlyTextsNotListedExactly)
{
    ImageNameList list(ImageNameList::Style::InOrder);
    list.Set({"b.jpg", "a.jpg"});
    list.Add({"a.jpg", "A.jpg", "c.jpg"});
    EXPECT_EQ(list.Names(), (Names{"b.jpg", "a.jpg", "A.jpg", "c.jpg"}));
    // Position 7 lies past the end and the second 0 is a repeat, so just "c.jpg" and "b.jpg" go.
    list.Remove({3, 0, 7, 0});
    EXPECT_EQ(list.Names(), (Names{"a.jpg", "A.jpg"}));
    list.Set({"x.jpg"});
    EXPECT_EQ(list.Names(), (Names{"x.jpg"}));
    list.Clear();
    EXPECT_TRUE(list.Names().empty());
}

TEST(ImageNameList, SortedKeepsOneEntryWithoutRegardToCase)
{
    ImageNameList list(ImageNameList::Style::SortedIgnoringCase);
    list.Set({"000002.000.jpg", "000001.000.jpg"});
    list.Add({"000001.000.JPG", "000000.500.jpg"});
    // The spelling listed first stays: "000001.000.JPG" is passed over.
    EXPECT_EQ(list.Names(), (Names{"000000.500.jpg", "000001.000.jpg", "000002.000.jpg"}));
    list.Add({"b.jpg", "A.jpg"});
    EXPECT_EQ(list.Names().at(3), "A.jpg");
    EXPECT_EQ(list.Names().at(4), "b.jpg");
}

} // namespace
} // namespace review
