/*
 * Drives the template dialog through one session on real files in a temporary folder, with a
 * headless UI service that records the messages and gives the queued answers. The steps build on
 * each other: two refused saves, clicks that select and name an entry, a declined and then a
 * confirmed deletion, and last a save that succeeds.
 */
#include "brascot/ui/save_as_template_dlg.h"

#include "platform/headless_ui_service.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;

TEST(SaveAsTemplateDlgTest, ListsTheMachinesTemplatesNamesOneAndDeletesOne)
{
    const fs::path folder =
        fs::temp_directory_path() / ("save_as_template_dlg_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "Run.A.tmt") << "BEGIN_HEADER\t7 0 0 0\n";
    std::ofstream(folder / "Uni.tmt") << "BEGIN_HEADER\t7 1 0 0\n";
    std::ofstream(folder / "Biax.tmt") << "BEGIN_HEADER\t1 0 0 0\n";
    orbisk::HeadlessUiService ui;
    CSaveAsTemplateDlg dialog(folder, {7, 0}, ui, nullptr);
    // Shown so that the entries have rectangles to click on and isVisible can tell a refused save
    // from a closed dialog.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Save Test As Template");
    QListWidget* list = dialog.Templates();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Run.A");
    EXPECT_EQ(dialog.Folder()->text().toStdString(), folder.string());

    dialog.accept();
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Please Specify a Template Name");
    dialog.Name()->setText("../outside");
    dialog.accept();
    EXPECT_EQ(ui.Questions().size(), 2u);
    EXPECT_TRUE(dialog.isVisible());

    // Double-clicking an entry names it; deleting it asks first.
    const QRect first = list->visualItemRect(list->item(0));
    // The single click selects the entry, which DeleteTemplate requires; the double-click then
    // puts its text into the name.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(dialog.Name()->text(), "Run.A");
    // Queued beforehand, because DeleteTemplate asks and acts on the answer within the one call.
    ui.QueueAnswer(orbisk::IDNO);
    dialog.DeleteTemplate();
    EXPECT_EQ(ui.Questions().back().text, "Are you sure you want to Delete\nThis Template?");
    EXPECT_EQ(list->count(), 2);
    ui.QueueAnswer(orbisk::IDYES);
    dialog.DeleteTemplate();
    EXPECT_EQ(list->count(), 1);
    EXPECT_FALSE(fs::exists(folder / "Run.A.tmt"));

    // Deleting left the name edit alone, so it still holds "Run.A" and the save goes through.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().name, "Run.A");
    EXPECT_EQ(dialog.Choice().folder, folder);
    fs::remove_all(folder);
}

} // namespace
} // namespace brascot
