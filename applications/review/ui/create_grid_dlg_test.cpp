/*
 * Drives one dialog through three OK attempts: a count that is too small, a refusal by the owner
 * and a success. The callback records what it receives and returns a flag the test flips, so the
 * same dialog sees both answers.
 */
#include "review/ui/create_grid_dlg.h"

#include "platform/headless_ui_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace review {
namespace {

TEST(CreateGridDlgTest, OkHandsTheCountsOverAndCloses)
{
    orbisk::HeadlessUiService ui;
    std::vector<std::pair<unsigned, unsigned>> grids;
    bool built = false; // the owner has no rectangle yet
    // The QPointer turns null when the dialog is deleted, which the last check relies on.
    QPointer<CCreateGridDlg> dialog = new CCreateGridDlg(nullptr, ui, "Brascot", [&](unsigned x, unsigned y) {
        grids.emplace_back(x, y);
        return built;
    });
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "Create Grid of Points");
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->XPoints()->value(), 9);
    EXPECT_EQ(dialog->YPoints()->value(), 9);

    // 1 by 9 fails the minimum, so the message appears and the callback is not reached.
    dialog->XPoints()->setValue(1);
    dialog->accept();
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Please Select at least 2 points per direction");
    EXPECT_EQ(ui.Questions()[0].flags, orbisk::MB_OK);
    EXPECT_TRUE(grids.empty());
    EXPECT_TRUE(dialog->isVisible());

    // An owner that built nothing keeps the dialog open for another try.
    dialog->XPoints()->setValue(5);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    built = true;
    dialog->accept();
    EXPECT_EQ(grids, (std::vector<std::pair<unsigned, unsigned>>{{5, 9}, {5, 9}}));
    // Deletion on close is deferred and no event loop runs here, so the pending delete has to be
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
} // namespace review
