/*
 * Pins the decimals and the unit name that a load unit mask gives, including masks with several
 * bits set.
 */
#include "review/force_readout.h"

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(ForceReadout, DecimalsAndCaptionFollowTheLoadUnit)
{
    EXPECT_EQ(ForceReadoutText(1.23456, 0x20), "1.235");
    EXPECT_EQ(ForceReadoutText(1.23456, 0x04), "1.2");
    // 0x24 holds the newton bit beside 0x04, and the newton's three decimals apply.
    EXPECT_EQ(ForceReadoutText(-0.05, 0x24), "-0.050");
    struct Case
    {
        uint16_t mask;
        const char* caption;
    };
    for (const Case& c :
         {Case{0x04, "Force (mN)"}, Case{0x08 | 0x20, "Force (uN)"}, Case{0x20 | 0x800, "Force (N)"},
          Case{0x1000 | 0x100, "Force (Nm)"}, Case{0x200 | 0x40, "Force (MPa)"}, Case{0x80, "Force (mmHg)"},
          Case{0, "Force (um)"}})
        EXPECT_EQ(ForceCaption(c.mask), c.caption) << c.mask;
}

} // namespace
} // namespace review
