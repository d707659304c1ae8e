/*
 * Opens the folder chooser, cancels it from a timer and checks its title, start folder and result.
 */
#include "controls/folder_dialog.h"

#include "platform/ui_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(FolderDialog, ShowsItsTitleAndStartFolderAndCancelChangesNothing)
{
    QString title;
    QString shown;
    // Set up before DoModal, which blocks until the dialog closes; the timer fires in the dialog's
    // own event loop, where it can read and reject it.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            shown = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    CFolderDialog folder(QStringLiteral("Select Data Directory"), QDir::tempPath());
    EXPECT_EQ(folder.DoModal(), orbisk::IDCANCEL);
    EXPECT_EQ(title, "Select Data Directory");
    EXPECT_EQ(shown, QDir(QDir::tempPath()).absolutePath());
    EXPECT_TRUE(folder.GetFolderPath().isEmpty());
}

} // namespace
} // namespace controls
