/*
 * Checks the look and the keyboard handling of the edit, combo box, check box and colour list in
 * windows that are really shown. Colours are read from grabbed pictures, so the tests cover what
 * palette and style sheet produce together. The dialog tests share a fixture with one field of
 * each kind; the others build their own window.
 */
#include "controls/color_list_box.h"
#include "controls/veltrane_check_box.h"
#include "controls/veltrane_colored_dialog.h"
#include "controls/veltrane_combo_box.h"
#include "controls/veltrane_edit.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace controls {
namespace {

// The colour of a field's background: a pixel right of any text, inside the frame.
QRgb FieldBackground(QWidget& field)
{
    const QImage picture = field.grab().toImage();
    // pixel() returns alpha in the top byte; the mask drops it, so opaque white, 0xFFFFFFFF,
    // compares equal to 0xFFFFFF.
    return picture.pixel(picture.width() - 6, picture.height() / 2) & 0xFFFFFF;
}

// Looks for one exact colour anywhere in the area, which has to lie inside the picture. QRect's
// right() and bottom() are the last column and row within it, hence the <= in both loops.
bool HasPixel(const QImage& picture, QRect area, QRgb color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == color)
                return true;
    return false;
}

// A coloured dialog with a plain read-only edit, a disabled writable one, a
// styled edit, a styled combo box and a default button.
class ColoredDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_Dialog);
        for (QWidget* field :
             {static_cast<QWidget*>(m_ReadOnly), static_cast<QWidget*>(m_Disabled),
              static_cast<QWidget*>(m_Edit), static_cast<QWidget*>(m_Combo), static_cast<QWidget*>(m_Ok)})
            layout->addWidget(field);
        m_ReadOnly->setReadOnly(true);
        m_Disabled->setEnabled(false);
        m_Combo->addItems({"one", "two"});
        m_Ok->setDefault(true);
        m_Dialog.resize(200, 200);
        m_Dialog.show();
        m_Dialog.activateWindow();
        // Being exposed would not do here: a field has the keyboard focus only while its window is
        // active, and the Enter test depends on that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Dialog));
    }

    // The dialog comes first because the fields below are created as its children; it also deletes
    // them.
    VeltraneColoredDialog m_Dialog;
    QLineEdit* m_ReadOnly = new QLineEdit("fixed", &m_Dialog);
    QLineEdit* m_Disabled = new QLineEdit(&m_Dialog);
    CVeltraneEdit* m_Edit = new CVeltraneEdit(&m_Dialog);
    VeltraneComboBox* m_Combo = new VeltraneComboBox(&m_Dialog);
    QPushButton* m_Ok = new QPushButton("OK", &m_Dialog);
};

TEST_F(ColoredDialogTest, ReadOnlyFieldsAreGreyWithBlackTextTheRestOnTheDialogsBackground)
{
    EXPECT_EQ(FieldBackground(*m_ReadOnly), 0xEEEEEEu);
    EXPECT_EQ(m_ReadOnly->palette().color(QPalette::Text), QColor(Qt::black));
    // Disabled is not read-only: the style sheet's read-only rule does not match this edit, so it
    // keeps the writable background.
    EXPECT_EQ(FieldBackground(*m_Disabled), 0xFAFAFAu);
    EXPECT_EQ(FieldBackground(*m_Edit), 0xFAFAFAu);
    // The point (2, 2) lies in the layout's margin, where the dialog itself shows.
    EXPECT_EQ(m_Dialog.grab().toImage().pixel(2, 2) & 0xFFFFFF, 0xFAFAFAu);
    // Turning read-only later changes the look too.
    m_Edit->setReadOnly(true);
    EXPECT_EQ(FieldBackground(*m_Edit), 0xEEEEEEu);
}

TEST_F(ColoredDialogTest, EnterLeavesTheFieldAndPressesTheDefaultButton)
{
    QSignalSpy pressed(m_Ok, &QPushButton::clicked);
    // Both fields must behave alike: the key first takes the focus away, with no other widget
    // receiving it, and then travels up to the dialog.
    for (QWidget* field : {static_cast<QWidget*>(m_Edit), static_cast<QWidget*>(m_Combo)}) {
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
    }
    // One click of the default button for each of the two fields.
    EXPECT_EQ(pressed.count(), 2);

    // Escape leaves the edit too, and reaches the dialog as Cancel.
    QSignalSpy cancelled(&m_Dialog, &QDialog::rejected);
    // The loop left nothing focused, so the edit takes the focus again. Escape comes last because
    // rejecting the dialog also hides it.
    m_Edit->setFocus();
    QTest::keyClick(m_Edit, Qt::Key_Escape);
    EXPECT_FALSE(m_Edit->hasFocus());
    EXPECT_EQ(cancelled.count(), 1);
}

// The plain parent has no style sheet, so the background seen here is the one the edit sets in its
// own palette.
TEST(VeltraneEdit, WhiteOrGreyOutsideAColoredDialog)
{
    QWidget window;
    auto* edit = new CVeltraneEdit(&window);
    edit->resize(120, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(FieldBackground(*edit), 0xFFFFFFu);
    edit->setReadOnly(true);
    EXPECT_EQ(FieldBackground(*edit), 0xEEEEEEu);
}

TEST(VeltraneCheckBox, DrawsItsIconsAndAClickToggles)
{
    VeltraneCheckBox box("Grid");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const int icon = box.IconSize();
    // The icon scales with the display: 16 pixels at 96 dpi, 24 at 144.
    EXPECT_EQ(icon, 16 * box.logicalDpiX() / 96);
    // A point inside the box, clear of the tick.
    const auto inside = [&box, icon] {
        // For a 16-pixel icon this is (4, 4) within the icon: past the outline, and above the
        // tick's left end at about (4, 8.3).
        return QColor(box.grab().toImage().pixel(icon * 3 / 10, (box.height() - icon) / 2 + icon * 3 / 10));
    };
    EXPECT_EQ(inside(), QColor(Qt::white));
    QSignalSpy toggled(&box, &QCheckBox::toggled);
    // Three pixels from the right edge is far from the icon, so this shows that the label area
    // toggles too. The second click below lands on the icon.
    QTest::mouseClick(&box, Qt::LeftButton, {}, {box.width() - 3, box.height() / 2});
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_NE(inside(), QColor(Qt::white));
    QTest::mouseClick(&box, Qt::LeftButton, {}, {icon / 2, box.height() / 2});
    EXPECT_FALSE(box.isChecked());
}

TEST(ColorListBox, AWhiteLineIsWhiteOnTheWindowAndBlackOnWhiteSelected)
{
    CColorListBox list;
    // A grey window, so that white text shows.
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
    list.setPalette(palette);
    EXPECT_EQ(list.AddString("White line", 0xFFFFFF), 0);
    EXPECT_EQ(list.AddString("Red line", 0x0000FF), 1);
    EXPECT_EQ(list.LineColor(0), 0xFFFFFFu);
    list.resize(200, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    const QRect line = list.visualItemRect(list.item(0));
    // visualItemRect() is in viewport coordinates, so the viewport is grabbed and not the whole
    // list, whose frame would shift the picture.
    QImage picture = list.viewport()->grab().toImage();
    // Near the right end, past the short text, the unselected line shows the grey window.
    EXPECT_EQ(picture.pixel(line.right() - 2, line.center().y()) & 0xFFFFFF, 0x808080u);
    EXPECT_TRUE(HasPixel(picture, line, 0xFFFFFF));
    EXPECT_FALSE(HasPixel(picture, line, 0x000000));

    list.setCurrentRow(0);
    // The row stays current without the focus, so the selected look is checked for an unfocused
    // list.
    list.clearFocus();
    picture = list.viewport()->grab().toImage();
    EXPECT_EQ(picture.pixel(line.right() - 2, line.center().y()) & 0xFFFFFF, 0xFFFFFFu);
    // Two pixels are cut off on each side so that a dark frame around the line could not pass for
    // black text.
    EXPECT_TRUE(HasPixel(picture, line.adjusted(2, 2, -2, -2), 0x000000));
}

} // namespace
} // namespace controls
