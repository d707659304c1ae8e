/*
 * Checks the order and limit of the history, then that Enter in a box placed on a toolbar reports
 * the typed text without storing it.
 */
#include "controls/smart_combo_box.h"

#include "controls/toolbar_with_combo.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace controls {
namespace {

QStringList Entries(const QComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

TEST(SmartComboBox, HistoryKeepsTheLatestTenWithoutRepeats)
{
    CSmartComboBox box;
    for (const char* zoom : {"400%", "200%", "100%", "50%"})
        box.AddToHistory(zoom);
    EXPECT_EQ(Entries(box), QStringList({"50%", "100%", "200%", "400%"}));
    EXPECT_EQ(box.AddToHistory("150%"), 0);
    EXPECT_EQ(Entries(box), QStringList({"150%", "50%", "100%", "200%", "400%"}));
    // Moves from index 3 to the front; the count stays at five.
    box.AddToHistory("200%");
    EXPECT_EQ(Entries(box), QStringList({"200%", "150%", "50%", "100%", "400%"}));
    EXPECT_EQ(box.AddToHistory(""), -1);
    EXPECT_EQ(box.count(), 5);
    // Five entries and six new ones make eleven. The new ones fill indexes 0 to 5, then come 200%,
    // 150%, 50% and 100% at 6 to 9.
    for (int i = 1; i <= 6; ++i)
        box.AddToHistory(QString("%1%").arg(i * 1000));
    EXPECT_EQ(box.count(), CSmartComboBox::kMaxEntries);
    EXPECT_EQ(box.itemText(0), "6000%");
    EXPECT_EQ(box.itemText(9), "100%"); // the eleventh distinct entry pushed out "400%"
    EXPECT_EQ(box.font().family(), "Segoe UI");
    EXPECT_EQ(box.font().pixelSize(), 13);
}

TEST(SmartComboBox, EnterAppliesTheTypedValueAtOnce)
{
    QToolBar* bar = new CToolBarWithCombo("Review");
    auto* box = new CSmartComboBox;
    QAction* place = static_cast<CToolBarWithCombo*>(bar)->CreateComboBox(box, 3, 32774, 65, 10);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->data().toInt(), 32774);
    bar->show();
    QSignalSpy applied(box, &CSmartComboBox::EnterPressed);
    box->setFocus();
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), "250");
    // The key goes to the inner line edit, yet the signal is the combo box's: the test relies on
    // the line edit passing Enter on to its parent.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied[0][0].toString(), "250");
    EXPECT_EQ(box->count(), 0); // typing does not add to the history
    delete bar;
}

} // namespace
} // namespace controls
