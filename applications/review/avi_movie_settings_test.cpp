/*
 * Pins the default movie settings, the conversion between divisor and list index, and the frame
 * quality without extra compression.
 */
#include "review/avi_movie_settings.h"

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(AviMovieSettings, DefaultsAndSizeChoices)
{
    const AviMovieSettings s;
    EXPECT_FALSE(s.m_Compress);
    EXPECT_EQ(s.m_FrameRate, 10);
    EXPECT_EQ(s.m_SizeDivisor, 2);
    EXPECT_TRUE(s.m_Colour);
    EXPECT_EQ(s.m_GreyTint, 30);
    EXPECT_FALSE(s.m_Titles);
    EXPECT_EQ(s.m_TitleSize, 10);
    EXPECT_EQ(s.m_TitleColour, 0xFFFFFF);
    EXPECT_EQ(s.m_TitleX, 40);
    EXPECT_EQ(s.m_TitleY, 5);
    EXPECT_TRUE(s.m_TitleFromTop);
    for (int divisor : {1, 2, 3, 4})
        EXPECT_EQ(DivisorFromSizeIndex(SizeIndexFromDivisor(divisor)), divisor);
    // Out-of-range input lands on the 50% choice from both sides: divisor 7 gives index 1, and
    // index -1 gives divisor 2.
    EXPECT_EQ(SizeIndexFromDivisor(7), 1);
    EXPECT_EQ(DivisorFromSizeIndex(-1), 2);
    EXPECT_EQ(FrameQuality(s), 100);
}

} // namespace
} // namespace review
