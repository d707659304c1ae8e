/*
 * Drives the image tree's selection and stepping rules with no window: a fixture builds either a
 * numbered set tree or a flat list, and the tests call the model directly. OnSelectionChanged
 * stands in for the user's click with its modifier keys, and the step calls stand in for stepping
 * and playback. Steps start from the listed entries and the current item, so a stepping test
 * selects something first. Each item built by the fixture reports its selection into one shared
 * list, which shows which callbacks ran and in what order.
 */
#include "controls/core/tree_step_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace controls {
namespace {

// A set / cycle / phase / image tree; images are numbered in tree order and
// each item covers the images under it.
class TreeStepModelTest : public ::testing::Test
{
protected:
    // imagesIn(cycle, phase) images in each phase.
    void Build(int cycles, int phases, const std::function<int(int, int)>& imagesIn)
    {
        // Sums the images of cycles c0 to c1 - 1, where p1 limits the phases taken from the last
        // of them. The calls here pass `phases`, so whole cycles are counted: 2 cycles of 3 phases
        // with 3 images give 18, and the set covers 0..17.
        const auto count = [&](int c0, int c1, int p1) {
            int n = 0;
            for (int c = c0; c < c1; ++c)
                for (int p = 0; p < (c + 1 == c1 ? p1 : phases); ++p)
                    n += imagesIn(c, p);
            return n;
        };
        TreeStepItem& set = Add("Set 1", 0, count(0, cycles, phases) - 1, nullptr);
        // The running image number. An item's range is fixed when it is constructed, so a cycle or
        // phase needs its last image worked out before the images under it are added; only the
        // innermost loop advances the number.
        int next = 0;
        for (int c = 0; c < cycles; ++c) {
            TreeStepItem& cycle = Add("Cycle", next, next + count(c, c + 1, phases) - 1, &set);
            for (int p = 0; p < phases; ++p) {
                TreeStepItem& phase = Add("Phase", next, next + imagesIn(c, p) - 1, &cycle);
                for (int i = 0; i < imagesIn(c, p); ++i, ++next)
                    Add("Image", next, next, &phase);
            }
        }
    }

    void BuildFlat(int count)
    {
        // Flat mode is a setting of the model, not something it derives from the items, so it is
        // set along with the top-level images.
        m_Model.SetFlatMode(true);
        for (int i = 0; i < count; ++i)
            Add("Image", i, i, nullptr);
    }

    TreeStepItem& Add(const char* text, int first, int last, TreeStepItem* parent)
    {
        // The fourth value is a marker: the callback expects it back, which shows that the model
        // hands over the item's own values.
        auto item = std::make_unique<TreeStepItem>(text, first, last, TreeStepItem::Values{1, 2, 3, 4},
                                                   [this](int image, const TreeStepItem::Values& values) {
                                                       m_Selected.push_back(image);
                                                       EXPECT_EQ(values[3], 4);
                                                   });
        return m_Model.AddItem(std::move(item), parent);
    }

    // These helpers look the item up by position on each call and do not check the index. They
    // expect the set to be the first top-level item, and after a deletion the same index names a
    // different item.
    TreeStepItem& Cycle(int c) { return *m_Model.TopLevelItems()[0]->Children()[c]; }
    TreeStepItem& Phase(int c, int p) { return *Cycle(c).Children()[p]; }
    TreeStepItem& Image(int c, int p, int i) { return *Phase(c, p).Children()[i]; }
    // Gives -1 for no current item, as 0 is a real image number. A cycle and its first image give
    // the same number, so tests that must tell them apart compare CurrentItem() itself.
    int Current() const { return m_Model.CurrentItem() ? m_Model.CurrentItem()->FirstImage() : -1; }

    TreeStepModel m_Model;
    std::vector<int> m_Selected;
};

TEST_F(TreeStepModelTest, ItemsKnowTheirLevelPositionAndParent)
{
    Build(2, 3, [](int, int) { return 3; });
    const TreeStepItem& image = Image(1, 2, 1);
    EXPECT_EQ(image.Level(), 3);
    EXPECT_EQ(image.Position(), 1);
    EXPECT_EQ(image.Parent(), &Phase(1, 2));
    // Cycle 0 holds 9 images and two phases of cycle 1 hold 6 more, so the second image of the
    // third phase is number 16.
    EXPECT_EQ(image.FirstImage(), 9 + 6 + 1);
    EXPECT_EQ(Cycle(1).Level(), 1);
    EXPECT_TRUE(image.IsImage());
}

TEST_F(TreeStepModelTest, SteppingThroughOneListedCycle)
{
    Build(2, 3, [](int, int) { return 3; });
    m_Model.OnSelectionChanged(&Cycle(0), TreeStepModel::kNoModifier);
    ASSERT_EQ(m_Model.MultiSelection(), std::vector<TreeStepItem*>{&Cycle(0)});

    // With the cycle itself current, a step of 1 lands on its first image instead of skipping to
    // the second.
    EXPECT_EQ(m_Model.StepSelection(1, false, true, false), 1); // the cycle's first image
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(m_Model.StepSelection(2, false, true, false), 1);
    EXPECT_EQ(Current(), 2); // the last image of the first phase
    EXPECT_EQ(m_Model.StepSelection(1, false, true, false), 1);
    EXPECT_EQ(Current(), 3); // the first image of the next phase
    // The first 0 comes from clicking the cycle, whose range starts at image 0; the second comes
    // from stepping to that image.
    EXPECT_EQ(m_Selected, (std::vector<int>{0, 0, 2, 3}));
    // Stepping selects without touching the multi-selection.
    EXPECT_EQ(m_Model.MultiSelection(), std::vector<TreeStepItem*>{&Cycle(0)});

    m_Model.SelectTreeItem(&Image(0, 2, 2)); // the cycle's last image
    // Clicking the cycle makes it current again, so the next step enters at image 0 instead of
    // going on from image 8.
    m_Model.OnSelectionChanged(&Cycle(0), TreeStepModel::kNoModifier);
    m_Model.StepSelection(1, false, true, false);
    while (m_Model.StepSelection(1, false, true, false) == 1) {
    }
    EXPECT_EQ(Current(), 8);
    EXPECT_EQ(m_Model.StepSelection(1, true, true, false), 1); // wraps to the same cycle
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(m_Model.ListPosition(), 0);

    // Backward from the cycle's first image: none; with wrap the cycle's first image again.
    EXPECT_EQ(m_Model.StepSelection(1, false, false, false), -1);
    m_Model.StepSelection(1, false, true, false);
    EXPECT_EQ(m_Model.StepSelection(1, false, false, false), 1);
    EXPECT_EQ(Current(), 0);
}

TEST_F(TreeStepModelTest, ASetStepsOnIntoItsNextCycleAndBack)
{
    Build(2, 2, [](int, int) { return 2; });
    TreeStepItem& set = *m_Model.TopLevelItems()[0];
    m_Model.OnSelectionChanged(&set, TreeStepModel::kNoModifier);
    // The first step enters the set at image 0, so eight steps are needed to reach image 7,
    // crossing from cycle 0 to cycle 1 between images 3 and 4. The ninth finds nothing.
    for (int expected = 0; expected < 8; ++expected) {
        ASSERT_EQ(m_Model.StepSelection(1, false, true, false), 1);
        EXPECT_EQ(Current(), expected);
    }
    EXPECT_EQ(m_Model.StepSelection(1, false, true, false), -1);
    // The failed step left image 7 current, so the way back begins at 6.
    for (int expected = 6; expected >= 0; --expected) {
        ASSERT_EQ(m_Model.StepSelection(1, false, false, false), 1);
        EXPECT_EQ(Current(), expected);
    }
}

TEST_F(TreeStepModelTest, ASingleListedImageBecomesItsPhase)
{
    Build(1, 2, [](int, int) { return 3; });
    // This is image 3, the first of a phase covering 3..5. Stepping replaces the single listed
    // image by that phase, as one image alone would leave nowhere to go.
    m_Model.OnSelectionChanged(&Image(0, 1, 0), TreeStepModel::kNoModifier);
    EXPECT_EQ(m_Model.StepSelection(1, false, true, false), 1);
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(m_Model.MultiSelection(), std::vector<TreeStepItem*>{&Phase(0, 1)});
    // Five steps on from image 4 would be 9, beyond the phase's last image 5; the step fails
    // instead of stopping at the end.
    EXPECT_EQ(m_Model.StepSelection(5, false, true, false), -1); // the phase ends
}

TEST_F(TreeStepModelTest, FlatListWrapsToItsFirstEntryWhateverTheOvershoot)
{
    BuildFlat(10);
    m_Model.SelectImagesByIndex({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(m_Model.ListPosition(), 0);
    EXPECT_EQ(m_Model.StepSelection(8, false, true, true), 1);
    EXPECT_EQ(m_Model.ListPosition(), 8);
    // From position 8, three more would be 11 in a list of ten. Wrapping goes to entry 0, not to
    // 11 - 10 = 1. StepForward selects nothing, yet it does move the list position.
    EXPECT_EQ(m_Model.StepForward(3, true, true), m_Model.TopLevelItems()[0].get());
    EXPECT_EQ(m_Model.ListPosition(), 0);
    EXPECT_EQ(m_Model.StepBackward(1, false, true), nullptr);
    // Backward wrapping likewise lands on the last entry, 9, however far the step overshoots.
    EXPECT_EQ(m_Model.StepBackward(4, true, true), m_Model.TopLevelItems()[9].get());
}

TEST_F(TreeStepModelTest, FlatSingleImageStepsThroughItsSiblings)
{
    BuildFlat(10);
    const auto& items = m_Model.TopLevelItems();
    m_Model.OnSelectionChanged(items[7].get(), TreeStepModel::kNoModifier);
    // With only one entry listed, a flat step counts through the top-level items: 7 + 2 = 9.
    EXPECT_EQ(m_Model.StepForward(2, false, true), items[9].get());
    m_Model.OnSelectionChanged(items[8].get(), TreeStepModel::kNoModifier);
    EXPECT_EQ(m_Model.StepForward(2, false, true), nullptr);
    EXPECT_EQ(m_Model.StepForward(2, true, true), items[0].get());
    // A step of 0 returns the current item, which shows that the two calls before it left item 8
    // current.
    EXPECT_EQ(m_Model.StepForward(0, false, true), items[8].get());
    EXPECT_EQ(m_Model.StepBackward(9, true, true), items[9].get());
}

TEST_F(TreeStepModelTest, StepCycleKeepsThePlaceInTheNextCycle)
{
    // Cycle 4's last phase is shorter.
    Build(5, 3, [](int c, int p) { return c == 4 && p == 2 ? 5 : 8; });
    // The same place in cycle 4 would be index 5 of a phase that holds only 0..4, so the step
    // fails and the current item stays.
    m_Model.SelectTreeItem(&Image(3, 2, 5));
    EXPECT_EQ(m_Model.StepCycle(true), -1);
    EXPECT_EQ(m_Model.CurrentItem(), &Image(3, 2, 5));

    m_Model.SelectTreeItem(&Image(3, 1, 5));
    // Drops what the preparation recorded, so that the check below sees only the callback of the
    // cycle step.
    m_Selected.clear();
    EXPECT_EQ(m_Model.StepCycle(true), 1);
    EXPECT_EQ(m_Model.CurrentItem(), &Image(4, 1, 5));
    EXPECT_EQ(m_Selected, std::vector<int>{Image(4, 1, 5).FirstImage()});
    // Unlike StepSelection, a cycle step makes its target the whole multi-selection.
    EXPECT_EQ(m_Model.MultiSelection(), std::vector<TreeStepItem*>{&Image(4, 1, 5)});
    EXPECT_EQ(m_Model.StepCycle(false), 1);
    EXPECT_EQ(m_Model.CurrentItem(), &Image(3, 1, 5));
    EXPECT_EQ(m_Model.StepCycle(true), 1);
    EXPECT_EQ(m_Model.StepCycle(true), -1); // no cycle 5

    m_Model.SelectTreeItem(&Cycle(2));
    EXPECT_EQ(m_Model.StepCycle(true), -1); // a cycle has no cycle above it
}

TEST_F(TreeStepModelTest, SelectedImagesAreTheUnionOfTheListedRanges)
{
    BuildFlat(0);
    m_Model.SetFlatMode(false);
    // The ranges overlap in images 4 and 5, which must appear once in the result. These items have
    // no callback, so selecting them also covers an empty SelectCallback.
    TreeStepItem& a = m_Model.AddItem(std::make_unique<TreeStepItem>("a", 3, 5));
    TreeStepItem& b = m_Model.AddItem(std::make_unique<TreeStepItem>("b", 4, 7));
    m_Model.OnSelectionChanged(&a, TreeStepModel::kNoModifier);
    m_Model.OnSelectionChanged(&b, TreeStepModel::kControl);
    std::vector<int> indices;
    m_Model.GetSelectedImageIndices(indices);
    EXPECT_EQ(indices, (std::vector<int>{3, 4, 5, 6, 7}));
    std::vector<TreeStepItem*> items;
    m_Model.GetSelectedImageItems(items);
    // Both items are at level 0 of a tree that is not flat, so neither counts as an image; the
    // result still keeps one null entry for each of the five indices.
    EXPECT_EQ(items, std::vector<TreeStepItem*>(5, nullptr)); // no image items carry them
}

TEST_F(TreeStepModelTest, ControlAddsShiftAddsTheRunOfSiblings)
{
    Build(1, 1, [](int, int) { return 6; });
    m_Model.OnSelectionChanged(&Image(0, 0, 1), TreeStepModel::kNoModifier);
    m_Model.OnSelectionChanged(&Image(0, 0, 4), TreeStepModel::kShift);
    EXPECT_EQ(m_Model.MultiSelection(), (std::vector<TreeStepItem*>{&Image(0, 0, 1), &Image(0, 0, 2),
                                                                    &Image(0, 0, 3), &Image(0, 0, 4)}));
    // The position follows the last entry added: four entries, so index 3.
    EXPECT_EQ(m_Model.ListPosition(), 3);
    EXPECT_TRUE(Image(0, 0, 3).Highlighted());

    m_Model.OnSelectionChanged(&Image(0, 0, 0), TreeStepModel::kShift); // backwards from 4
    // The run from 4 back to 0 adds images 3, 2, 1 and 0 after the four already listed. Repeats
    // are kept, and the run is listed in the direction of travel, so entry 4 is image 3.
    EXPECT_EQ(m_Model.MultiSelection().size(), 8u);
    EXPECT_EQ(m_Model.MultiSelection()[4], &Image(0, 0, 3));

    m_Model.OnSelectionChanged(&Image(0, 0, 5), TreeStepModel::kControl);
    EXPECT_EQ(m_Model.MultiSelection().back(), &Image(0, 0, 5));
    EXPECT_EQ(m_Model.ListPosition(), 8);

    // A plain click starts over.
    m_Model.OnSelectionChanged(&Image(0, 0, 2), TreeStepModel::kNoModifier);
    EXPECT_EQ(m_Model.MultiSelection(), std::vector<TreeStepItem*>{&Image(0, 0, 2)});
    EXPECT_TRUE(Image(0, 0, 2).Highlighted());
    EXPECT_FALSE(Image(0, 0, 3).Highlighted());
}

TEST_F(TreeStepModelTest, ShiftUnderAnotherParentHighlightsButLeavesTheList)
{
    Build(1, 2, [](int, int) { return 3; });
    m_Model.OnSelectionChanged(&Image(0, 0, 1), TreeStepModel::kNoModifier);
    m_Model.OnSelectionChanged(&Image(0, 1, 2), TreeStepModel::kShift);
    // A run exists only among siblings. The clicked image still becomes current and highlighted,
    // so highlight and list membership can differ here.
    EXPECT_EQ(m_Model.MultiSelection(), std::vector<TreeStepItem*>{&Image(0, 0, 1)});
    EXPECT_TRUE(Image(0, 1, 2).Highlighted());
    EXPECT_EQ(m_Model.CurrentItem(), &Image(0, 1, 2));
}

TEST_F(TreeStepModelTest, LookupsByImageIndex)
{
    Build(2, 3, [](int, int) { return 2; });
    EXPECT_EQ(m_Model.FindItemByIndex(7), &Image(1, 0, 1));
    // The tree holds 2 * 3 * 2 = 12 images, numbered 0..11, so 12 is the first index without an
    // item.
    EXPECT_EQ(m_Model.FindItemByIndex(12), nullptr);

    // Index 99 has no item and is skipped; the others keep the order given, not the tree's order.
    m_Model.SelectImagesByIndex({7, 99, 2});
    EXPECT_EQ(m_Model.MultiSelection(), (std::vector<TreeStepItem*>{&Image(1, 0, 1), &Image(0, 1, 0)}));
    EXPECT_EQ(m_Model.ListPosition(), 0);
    EXPECT_TRUE(Image(0, 1, 0).Highlighted());
    EXPECT_EQ(m_Model.CurrentItem(), nullptr); // the view's selection stays

    // An image shown twice, in phases at positions 0 and 2.
    Add("Image", 1, 1, &Phase(1, 2));
    std::vector<TreeStepItem*> items;
    std::vector<int> phases;
    m_Model.FindImagesByIndex(1, items, phases);
    EXPECT_EQ(items, (std::vector<TreeStepItem*>{&Image(0, 0, 1), &Image(1, 2, 2)}));
    EXPECT_EQ(phases, (std::vector<int>{0, 2}));
    EXPECT_EQ(m_Model.FindImageInSamePhase(1, 10), &Image(1, 2, 2)); // image 10 is in phase 2
    // Image 3 lies in a phase at position 1, while image 1 is shown at positions 0 and 2 only.
    EXPECT_EQ(m_Model.FindImageInSamePhase(1, 3), &Image(0, 0, 1));  // no match: the first
    EXPECT_EQ(m_Model.FindImageInSamePhase(50, 3), nullptr);
}

TEST_F(TreeStepModelTest, PlaybackStartsOverFromTheFirstListedItem)
{
    Build(1, 2, [](int, int) { return 2; });
    m_Model.OnSelectionChanged(&Cycle(0), TreeStepModel::kNoModifier);
    while (m_Model.StepSelection(1, false, true, false) == 1) {
    }
    EXPECT_EQ(Current(), 3);
    // No step is left after image 3, so the listed cycle becomes current again, and the next step
    // enters it at image 0.
    m_Model.PreparePlayback(1, false, false);
    EXPECT_EQ(m_Model.CurrentItem(), &Cycle(0));
    EXPECT_EQ(m_Model.StepSelection(1, false, true, false), 1);
    EXPECT_EQ(Current(), 0);
}

TEST_F(TreeStepModelTest, FlatPlaybackOfOneItemPlaysThemAll)
{
    BuildFlat(4);
    m_Model.OnSelectionChanged(m_Model.TopLevelItems()[1].get(), TreeStepModel::kNoModifier);
    // Fewer than two listed items means the whole list is played. It starts at position 0 instead
    // of the clicked item 1, so the first step reaches entry 1.
    m_Model.PreparePlayback(1, false, true);
    EXPECT_EQ(m_Model.MultiSelection().size(), 4u);
    EXPECT_EQ(m_Model.ListPosition(), 0);
    EXPECT_EQ(m_Model.StepSelection(1, false, true, true), 1);
    EXPECT_EQ(Current(), 1);
}

TEST_F(TreeStepModelTest, DeletedItemsLeaveTheListsAndTheCurrentItem)
{
    Build(2, 1, [](int, int) { return 2; });
    m_Model.OnSelectionChanged(&Image(0, 0, 0), TreeStepModel::kNoModifier);
    m_Model.OnSelectionChanged(&Image(1, 0, 0), TreeStepModel::kControl);
    m_Model.OnSelectionChanged(&Image(1, 0, 1), TreeStepModel::kControl);
    EXPECT_EQ(m_Model.ListPosition(), 2);
    // Takes image 0, the first of three listed entries, out with its cycle. The position drops
    // from 2 to 1 to stay on image 3, and the remaining cycle is renumbered to position 0.
    m_Model.DeleteItem(Cycle(0));
    EXPECT_EQ(m_Model.MultiSelection().size(), 2u);
    EXPECT_EQ(m_Model.ListPosition(), 1); // still on the same entry
    EXPECT_EQ(Cycle(0).Position(), 0);
    EXPECT_EQ(Current(), 3);

    m_Model.DeleteAllItems();
    EXPECT_TRUE(m_Model.TopLevelItems().empty());
    EXPECT_TRUE(m_Model.MultiSelection().empty());
    EXPECT_EQ(m_Model.CurrentItem(), nullptr);
    EXPECT_EQ(m_Model.Caret(), nullptr);
    EXPECT_EQ(m_Model.ListPosition(), -1);
    EXPECT_EQ(m_Model.StepSelection(1, true, true, false), -1);
    Build(1, 1, [](int, int) { return 1; });
    // A return of 1 shows that no old current item survived the deletion, since selecting the item
    // that is already current returns 0.
    EXPECT_EQ(m_Model.SelectTreeItem(&Image(0, 0, 0)), 1);
}

} // namespace
} // namespace controls
