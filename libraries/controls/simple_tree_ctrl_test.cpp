/*
 * Drives the tree control with simulated clicks, model steps and deletions, and checks that the
 * rows, their colours and the model agree. The fixture builds a small tree whose image callbacks
 * record what was shown, and the tests address images by their index from 0 to 7.
 */
#include "controls/simple_tree_ctrl.h"

#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

class SimpleTreeCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Tree.resize(240, 400);
        m_Tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Tree));
        Build();
    }

    // A set of one cycle: a phase of six images, and a second phase of two.
    void Build()
    {
        // The two numbers span the images below an item: 0 to 7 for the set and the cycle, 0 to 5
        // for the first phase, 6 and 7 for the second.
        TreeStepItem& set = m_Tree.AddItem(std::make_unique<TreeStepItem>("Set 1 (8)", 0, 7));
        TreeStepItem& cycle = m_Tree.AddItem(std::make_unique<TreeStepItem>("Cycle 1 (8)", 0, 7), &set);
        m_Phase = &m_Tree.AddItem(std::make_unique<TreeStepItem>("Deform (6)", 0, 5), &cycle);
        for (int i = 0; i < 6; ++i)
            m_Images[i] = &AddImage(i, m_Phase);
        TreeStepItem& other = m_Tree.AddItem(std::make_unique<TreeStepItem>("Hold (2)", 6, 7), &cycle);
        m_Images[6] = &AddImage(6, &other);
        m_Images[7] = &AddImage(7, &other);
        // Click needs this: a row under a collapsed parent has no rectangle to aim at.
        m_Tree.expandAll();
    }

    TreeStepItem& AddImage(int index, TreeStepItem* parent)
    {
        return m_Tree.AddItem(std::make_unique<TreeStepItem>("Image " + std::to_string(index), index, index,
                                                             TreeStepItem::Values{},
                                                             [this](int image, const TreeStepItem::Values&) {
                                                                 // Records the order of the callbacks, so a test can
                                                                 // tell which images were passed over.
                                                                 m_Shown.push_back(image);
                                                             }),
                              parent);
    }

    void Click(int image, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect row = m_Tree.visualItemRect(m_Tree.NativeItem(*m_Images[image]));
        QTest::mouseClick(m_Tree.viewport(), Qt::LeftButton, modifiers, row.center());
    }

    QColor Ground(int image) const { return m_Tree.NativeItem(*m_Images[image])->background(0).color(); }

    CSimpleTreeCtrl m_Tree;
    TreeStepItem* m_Phase = nullptr;
    // These pointers dangle once the items are deleted; Build has to run again before Click may
    // use them.
    TreeStepItem* m_Images[8] = {};
    std::vector<int> m_Shown;
};

TEST_F(SimpleTreeCtrlTest, ControlAndShiftClicksBuildTheMultiSelection)
{
    TreeStepModel& model = m_Tree.Model();
    Click(1);
    EXPECT_EQ(model.CurrentItem(), m_Images[1]);
    EXPECT_EQ(m_Shown, std::vector<int>{1});
    Click(4, Qt::ShiftModifier);
    // The range runs from the plain click on 1 to the Shift click on 4, both ends included.
    EXPECT_EQ(model.MultiSelection(),
              (std::vector<TreeStepItem*>{m_Images[1], m_Images[2], m_Images[3], m_Images[4]}));
    Click(0, Qt::ControlModifier);
    EXPECT_EQ(model.MultiSelection().size(), 5u);
    // Image 0 stands above the others in the tree but comes last here: the list keeps the order of
    // choosing.
    EXPECT_EQ(model.MultiSelection().back(), m_Images[0]);
    Click(7, Qt::ShiftModifier); // another phase: highlighted, not listed
    EXPECT_EQ(model.MultiSelection().size(), 5u);

    // Listed rows white on the highlight colour, the caret white on black.
    EXPECT_EQ(Ground(2), m_Tree.palette().highlight().color());
    EXPECT_EQ(m_Tree.NativeItem(*m_Images[2])->foreground(0).color(), QColor(Qt::white));
    // Image 7 is the caret, so black wins over its highlight; image 5 is neither listed nor the
    // caret and stays white.
    EXPECT_EQ(Ground(7), QColor(Qt::black));
    EXPECT_EQ(Ground(5), QColor(Qt::white));
    const QImage shot = m_Tree.grab().toImage();
    const QRect row = m_Tree.visualItemRect(m_Tree.NativeItem(*m_Images[3]));
    // The row's rectangle is in viewport coordinates, the grabbed picture in those of the whole
    // widget. The probe sits near the right edge to keep clear of the text.
    const QPoint probe = m_Tree.viewport()->mapTo(&m_Tree, QPoint(row.right() - 4, row.center().y()));
    EXPECT_EQ(shot.pixelColor(probe), m_Tree.palette().highlight().color());

    Click(5); // a plain click starts over
    EXPECT_EQ(model.MultiSelection(), std::vector<TreeStepItem*>{m_Images[5]});
    EXPECT_EQ(Ground(2), QColor(Qt::white));
}

TEST_F(SimpleTreeCtrlTest, SteppingMovesTheRowAndRunsTheCallback)
{
    TreeStepModel& model = m_Tree.Model();
    // Set from code, outside a click or key, so it reaches the model as a plain selection of the
    // phase.
    m_Tree.setCurrentItem(m_Tree.NativeItem(*m_Phase));
    EXPECT_EQ(model.StepSelection(1, false, true, false), 1);
    EXPECT_EQ(m_Tree.currentItem(), m_Tree.NativeItem(*m_Images[0]));
    // Two steps on from image 0 land on image 2; image 1 is skipped and its callback does not run,
    // hence {0, 2} below.
    EXPECT_EQ(model.StepSelection(2, false, true, false), 1);
    EXPECT_EQ(m_Tree.currentItem(), m_Tree.NativeItem(*m_Images[2]));
    EXPECT_EQ(Ground(2), QColor(Qt::black));
    EXPECT_EQ(Ground(0), QColor(Qt::white));
    EXPECT_EQ(m_Shown, (std::vector<int>{0, 2}));
    // Stepping moved the caret but left the list at the phase selected first.
    EXPECT_EQ(model.MultiSelection(), std::vector<TreeStepItem*>{m_Phase});
}

TEST_F(SimpleTreeCtrlTest, RebuildingAfterClearingLeavesNoDanglingItem)
{
    TreeStepModel& model = m_Tree.Model();
    Click(2);
    Click(3, Qt::ControlModifier);
    m_Tree.clear(); // the widget's own clear takes the model's items along
    EXPECT_TRUE(model.TopLevelItems().empty());
    EXPECT_TRUE(model.MultiSelection().empty());
    EXPECT_EQ(model.CurrentItem(), nullptr);
    // With no items left there is nothing to step to, which is reported as -1.
    EXPECT_EQ(model.StepSelection(1, true, true, false), -1);

    Build();
    Click(6);
    EXPECT_EQ(model.StepSelection(1, false, true, false), 1);
    EXPECT_EQ(model.CurrentItem(), m_Images[7]);

    // Deleting the row takes image 7 out of the model, leaving image 6 as the phase's one child.
    delete m_Tree.NativeItem(*m_Images[7]); // one row
    EXPECT_EQ(m_Images[6]->Parent()->Children().size(), 1u);
    // The opposite direction: the model deletes its items and the rows must follow.
    model.DeleteAllItems();
    EXPECT_EQ(m_Tree.topLevelItemCount(), 0);
    Build();
    Click(0);
    EXPECT_EQ(model.CurrentItem(), m_Images[0]);
}

} // namespace
} // namespace controls
