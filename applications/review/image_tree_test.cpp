/*
 * Builds image trees for a small protocol and compares the items with hand-worked spans. Protocol
 * and Images make the input, Build connects the protocol's times and an optional timing table to
 * the lookup, and TreeLines turns the items into short lines in which the indent shows the level.
 * Fields that these lines leave out, such as phase and repeat, are compared on single items.
 */
#include "review/image_tree.h"

#include "collections/multi_set_protocol.h"
#include "review/multi_set_protocol_times.h"
#include "review/protocol_timing_lookup.h"

#include <gtest/gtest.h>

namespace review {
namespace {

// One set "A" of two 20 s cycles: stretch 10 s, recover 10 s.
orbisk::MultiSetProtocol Protocol(double hold = 0)
{
    orbisk::ProtocolSet set;
    set.name = "A";
    set.stretchDuration = 10;
    set.recoveryDuration = 10;
    set.holdTime = hold;
    set.repetitions = 2;
    orbisk::MultiSetProtocol protocol;
    protocol.InsertSet(0, set);
    return protocol;
}

TreeImages Images(const std::vector<double>& times)
{
    TreeImages images{times, {}};
    // The index in the name ties a leaf's text to its image.
    for (size_t i = 0; i < times.size(); ++i)
        images.names.push_back("Run1." + std::to_string(i) + ".jpg");
    return images;
}

// Each item as "<indent><text> first..last", leaves by index only.
std::vector<std::string> TreeLines(const std::vector<ImageTreeItem>& items)
{
    std::vector<std::string> lines;
    for (const ImageTreeItem& item : items)
        lines.push_back(std::string(static_cast<size_t>(item.level), ' ') +
                        (item.level == 3 ? "#" : item.text + " ") + std::to_string(item.first) + ".." +
                        std::to_string(item.last));
    return lines;
}

std::vector<ImageTreeItem> Build(const orbisk::MultiSetProtocol& protocol, const TreeImages& images,
                                 std::vector<PhaseTimingRecord> timing = {})
{
    // The lookup is given the address of these times, so they are declared first and outlive it.
    // The finished items hold their own strings and numbers and need neither.
    const MultiSetProtocolTimes times(protocol);
    ProtocolTimingLookup lookup(&times);
    lookup.SetPhaseTiming(std::move(timing));
    return BuildTestImageTree(protocol, lookup, images);
}

TEST(ImageTree, SpansIncludeBothEndsAndPhasesWithoutDurationAreLeftOut)
{
    // Every image sits on a boundary. The one at 10 s ends Deform and begins Recover, so it is a
    // leaf of both; the one at 20 s ends the first cycle and begins the second. The cycles
    // therefore count 3 each, although the set has 5 images.
    const auto items = Build(Protocol(), Images({0, 10, 20, 30, 40}));
    EXPECT_EQ(TreeLines(items), (std::vector<std::string>{
                                    "Set A (5) 0..4",
                                    " Cycle 1 (3) 0..2",
                                    "  Deform (2) 0..1",
                                    "   #0..0",
                                    "   #1..1",
                                    "  Recover (2) 1..2",
                                    "   #1..1",
                                    "   #2..2",
                                    " Cycle 2 (3) 2..4",
                                    "  Deform (2) 2..3",
                                    "   #2..2",
                                    "   #3..3",
                                    "  Recover (2) 3..4",
                                    "   #3..3",
                                    "   #4..4",
                                }));
    EXPECT_EQ(items[3].text, "Run1.0.jpg");
    // After the text and the span come set, cycle, phase, repeat and level; 3 is the recover
    // phase, and a cycle item has -1 there.
    EXPECT_EQ(items[5], (ImageTreeItem{"Recover (2)", 1, 2, 0, 0, 3, 0, 2}));
    EXPECT_EQ(items[8], (ImageTreeItem{"Cycle 2 (3)", 2, 4, 0, 1, -1, 0, 1}));
}

TEST(ImageTree, AnEmptySpanShowsZeroWithoutLeaves)
{
    // With 2 s of hold a cycle lasts 22 s: Deform to 10, Hold to 12, Recover to 22. Images at 0
    // and 5 s both fall into the first Deform, so the phases and the cycle after it are listed but
    // empty.
    const auto items = Build(Protocol(2), Images({0, 5}));
    const std::vector<std::string> lines = TreeLines(items);
    EXPECT_EQ(lines[0], "Set A (2) 0..1");
    EXPECT_EQ(lines[5], "  Hold (0) -1..-1");
    EXPECT_EQ(lines[7], " Cycle 2 (0) -1..-1");
    EXPECT_EQ(lines.size(), 11u); // set, 2 cycles, 3 phases each, 2 leaves
}

TEST(ImageTree, PreloadItemsFollowTheXAndYTypes)
{
    struct Case
    {
        int32_t x, y, z;
        std::vector<bool> perCycle;
    };
    // The last case has a preload on Z alone, which must give no item in either cycle.
    const Case cases[] = {
        {orbisk::PreloadFirst, orbisk::PreloadNone, orbisk::PreloadNone, {true, false}},
        {orbisk::PreloadNone, orbisk::PreloadEvery, orbisk::PreloadNone, {true, true}},
        {orbisk::PreloadNone, orbisk::PreloadNone, orbisk::PreloadEvery, {false, false}},
    };
    for (const Case& c : cases) {
        orbisk::MultiSetProtocol protocol = Protocol();
        protocol.GetSet(0)->preloadType[0] = c.x;
        protocol.GetSet(0)->preloadType[1] = c.y;
        protocol.GetSet(0)->preloadType[2] = c.z;
        std::vector<bool> found(2, false);
        // A cycle without a preload item keeps its false. The text is compared by its beginning
        // alone, so the image count in the caption plays no part.
        for (const ImageTreeItem& item : Build(protocol, Images({0, 20})))
            if (item.level == 2 && item.phase == 0)
                found[static_cast<size_t>(item.cycle)] = item.text.rfind("Preload (", 0) == 0;
        EXPECT_EQ(found, c.perCycle) << c.x << c.y << c.z;
    }
}

TEST(ImageTree, ARepeatedProtocolListsItsSetsPerRepeatOverTheTimingTable)
{
    orbisk::MultiSetProtocol protocol = Protocol();
    protocol.m_RepeatAll = 2;
    // The second repeat ran from 100 s; the first by the protocol.
    std::vector<PhaseTimingRecord> timing = {
        {0, 0, 1, 100, 110, 1}, {0, 0, 3, 110, 120, 1}, {0, 1, 1, 120, 130, 1}, {0, 1, 3, 130, 140, 1}};
    // The first repeat covers 0 to 40 s and takes the images at 0 and 15 s. The second covers 100
    // to 140 s by the table and takes the other three, so each image is counted in the repeat that
    // it was recorded in.
    const auto items = Build(protocol, Images({0, 15, 105, 125, 135}), timing);
    std::vector<std::string> sets;
    for (const ImageTreeItem& item : items)
        if (item.level == 0)
            sets.push_back(item.text + " r" + std::to_string(item.repeat) + " " + std::to_string(item.first) +
                           ".." + std::to_string(item.last));
    EXPECT_EQ(sets, (std::vector<std::string>{"Set A (2) r0 0..1", "Set A (3) r1 2..4"}));
}

TEST(ImageTree, FlatListAndPlaybackPeriod)
{
    // Flat items have level 0, so their lines have no indent.
    EXPECT_EQ(TreeLines(BuildFlatImageTree({"a.jpg", "b.jpg"})),
              (std::vector<std::string>{"a.jpg 0..0", "b.jpg 1..1"}));
    EXPECT_EQ(PlaybackPeriodMs(10), 100);
    // 333.33 and 142.86 lose their fractions, and a rate of 0 counts as 1.
    EXPECT_EQ(PlaybackPeriodMs(3), 333);
    EXPECT_EQ(PlaybackPeriodMs(7), 142);
    EXPECT_EQ(PlaybackPeriodMs(0), 1000);
}

} // namespace
} // namespace review
