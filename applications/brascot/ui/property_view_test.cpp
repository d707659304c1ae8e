/*
 * Checks page switching, refusals and validation on a shown view with three scripted pages. The
 * fixture has to show and activate the window first, because the view's shortcuts depend on where
 * the keyboard focus is. The tests then set the pages' answers and read back the current page, the
 * tab bar and the pages' counters.
 */
#include "brascot/ui/property_view.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

// A page whose answers a test sets, and which counts what the view asked.
class ScriptedPage final : public CPropertyPage
{
public:
    bool CanActivate() override { return m_Activate; }
    bool CanDeactivate() override { return m_Deactivate; }
    bool Validate() override
    {
        ++m_Validated;
        return m_Valid;
    }
    void InitialUpdate() override { ++m_InitialUpdates; }
    void Update(QObject*, long hint, QObject*) override { m_LastHint = hint; }

    bool m_Activate = true;
    bool m_Deactivate = true;
    bool m_Valid = true;
    int m_Validated = 0;
    int m_InitialUpdates = 0;
    long m_LastHint = 0;
};

class PropertyViewTest : public ::testing::Test
{
protected:
    PropertyViewTest()
    {
        for (int i = 0; i < 3; ++i) {
            // AddPage puts the page under the view, which deletes it, so the fixture keeps plain
            // pointers.
            m_Pages[i] = new ScriptedPage;
            m_View.AddPage(QString("Page %1").arg(i + 1), m_Pages[i]);
        }
        m_View.show();
        QApplication::setActiveWindow(&m_View);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_View));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Sent to the focused widget, as real keys are; the view itself stands in when nothing has
        // the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &m_View, key, modifiers);
    }

    CPropertyView m_View;
    ScriptedPage* m_Pages[3] = {};
};

TEST_F(PropertyViewTest, KeysStepThroughThePagesAndWrap)
{
    EXPECT_EQ(m_View.GetCurrentPage(), 0);
    EXPECT_TRUE(m_Pages[0]->isVisible());
    EXPECT_TRUE(m_View.SelectPage(2));
    // (2 + 1 + 3) % 3 is 0, so the step past the last page lands on the first.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(m_View.GetCurrentPage(), 0);
    EXPECT_EQ(m_View.TabBar()->currentIndex(), 0);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(m_View.GetCurrentPage(), 2);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(m_View.GetCurrentPage(), 0);
    Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_View.GetCurrentPage(), 2);
    EXPECT_TRUE(m_Pages[2]->isVisible());
    EXPECT_FALSE(m_Pages[0]->isVisible());
    EXPECT_FALSE(m_Pages[0]->isEnabled());
}

TEST_F(PropertyViewTest, ARefusingPageKeepsItsTab)
{
    m_Pages[0]->m_Deactivate = false;
    EXPECT_FALSE(m_View.SelectPage(1));
    Key(Qt::Key_Tab, Qt::ControlModifier);
    // setCurrentIndex emits currentChanged after the bar has moved, so this covers the path that
    // moves the tab back.
    m_View.TabBar()->setCurrentIndex(1); // as a click does
    EXPECT_EQ(m_View.GetCurrentPage(), 0);
    EXPECT_EQ(m_View.TabBar()->currentIndex(), 0);

    m_Pages[0]->m_Deactivate = true;
    m_Pages[1]->m_Activate = false;
    m_View.TabBar()->setCurrentIndex(1);
    EXPECT_EQ(m_View.TabBar()->currentIndex(), 0);
    EXPECT_TRUE(m_View.SelectPage(2));
    // Index 3 is past the last of three pages, so no page is asked.
    EXPECT_FALSE(m_View.SelectPage(3));
    EXPECT_EQ(m_View.GetPage(3), nullptr);
}

TEST_F(PropertyViewTest, ValidationStopsAtTheFirstRefusal)
{
    EXPECT_TRUE(m_View.ValidatePages());
    m_Pages[1]->m_Valid = false;
    EXPECT_FALSE(m_View.ValidatePages());
    // Still 1 from the successful round: the second round ended at page 1 before reaching this
    // one.
    EXPECT_EQ(m_Pages[2]->m_Validated, 1);
    EXPECT_TRUE(CPropertyView().ValidatePages()) << "no pages";

    m_View.OnInitialUpdate();
    m_View.OnUpdate(nullptr, 7, nullptr);
    EXPECT_EQ(m_Pages[2]->m_InitialUpdates, 1);
    EXPECT_EQ(m_Pages[1]->m_LastHint, 7);
}

} // namespace
} // namespace brascot
