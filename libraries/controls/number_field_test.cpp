/*
 * Builds one dialog whose four fields each get their name in a different way, gives them texts
 * that ReadNumberField refuses, and compares the message boxes the headless service recorded.
 */
#include "controls/number_field.h"

#include "platform/headless_ui_service.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace controls {
namespace {

// A refused field is named as the person sees it, with its text and why,
// in a box titled as its dialog; the field keeps the focus for a new try.
TEST(NumberField, ARefusalNamesTheFieldItsTextAndWhy)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Specimen Dimensions"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* width = new QLineEdit(QStringLiteral("abc"));
    // The name is shown without the shortcut mark and the colon, as "Width".
    form->addRow(QStringLiteral("&Width:"), width);
    layout->addLayout(form);
    // One "Min" of several: its group tells which.
    auto* force = new QGroupBox(QStringLiteral("Force Soft Limit (mN)"));
    auto* grid = new QGridLayout(force);
    // A finite double, but above the largest float of about 3.4e38, so the float overload refuses
    // it.
    auto* minimum = new QLineEdit(QStringLiteral("1e39"));
    grid->addWidget(new QLabel(QStringLiteral("Min")), 0, 0);
    grid->addWidget(minimum, 0, 1);
    layout->addWidget(force);
    auto* buddy = new QLabel(QStringLiteral("Gauge Length"));
    // A lone blank is trimmed away, so the message says that the field is empty instead of quoting
    // it.
    auto* gauge = new QLineEdit(QStringLiteral(" "));
    buddy->setBuddy(gauge);
    layout->addWidget(buddy);
    // Stands right before the field, where it would be taken for its label if the buddy did not
    // come first.
    layout->addWidget(new QLabel(QStringLiteral("unrelated")));
    layout->addWidget(gauge);
    auto* group = new QGroupBox(QStringLiteral("Repetitions"));
    // No label at all, so the name falls back to the group's title.
    auto* repetitions = new QLineEdit(QStringLiteral("2.5"), group);
    (new QVBoxLayout(group))->addWidget(repetitions);
    layout->addWidget(group);

    orbisk::HeadlessUiService ui;
    // The sevens show that a refused read leaves the caller's value alone.
    double value = 7;
    float single = 7;
    int32_t whole = 7;
    EXPECT_FALSE(ReadNumberField(*width, value, ui));
    EXPECT_FALSE(ReadNumberField(*minimum, single, ui));
    EXPECT_FALSE(ReadNumberField(*gauge, value, ui));
    EXPECT_FALSE(ReadNumberField(*repetitions, whole, ui));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(single, 7);
    EXPECT_EQ(whole, 7);
    const std::vector<orbisk::MessageBoxRequest> asked = ui.Questions();
    // Stops the test here on a wrong count, since the lines below index the four boxes in the
    // order of the reads.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].text, "Width: \"abc\" is not a number.\nPlease enter a number.");
    EXPECT_EQ(asked[1].text,
              "Force Soft Limit (mN) Min: \"1e39\" is beyond any number the field takes.\nPlease "
              "enter a number.");
    EXPECT_EQ(asked[2].text, "Gauge Length is empty.\nPlease enter a number.");
    EXPECT_EQ(
        asked[3].text,
        "Repetitions: \"2.5\" is not a whole number within the field's range.\nPlease enter an integer.");
    for (const orbisk::MessageBoxRequest& question : asked)
        EXPECT_EQ(question.caption, "Specimen Dimensions");

    // The field refused before is read again, now with blanks around a number, which are allowed.
    width->setText(QStringLiteral(" 2.5 "));
    EXPECT_TRUE(ReadNumberField(*width, value, ui));
    EXPECT_EQ(value, 2.5);
}

} // namespace
} // namespace controls
