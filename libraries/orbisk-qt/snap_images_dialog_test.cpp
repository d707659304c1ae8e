/*
 * Tests the Snap Images dialog and the editor that opens it for another thread. The first test
 * works on dialogs that are never shown and calls accept() directly, then reads the result, the
 * problem label and the edited settings. The second runs the editor from a worker thread while the
 * main thread keeps its event loop going, with a timer playing the user.
 */
#include "orbisk-qt/snap_images_dialog.h"

#include "orbisk-qt/qt_ui_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orbisk {
namespace {

TEST(SnapImagesDialog, AcceptsOnlyAUsableFolderAndName)
{
    SnapshotSettings settings;
    settings.folder = "/data/run";
    settings.number = 12;
    struct Case
    {
        QString folder;
        QString name;
        bool accepted;
    };
    const Case cases[] = {
        {"/data/run", "Setup", true}, {"/d", "Setup", false},        {"/data/run", "", false},
        {"", "Setup", false},         {"/data/run", "../up", false}, {"/tmp", "a/b", false},
    };
    // A new dialog for each case, so neither the result nor the label carries over from the case
    // before.
    for (const Case& c : cases) {
        SnapImagesDialog dialog(settings);
        EXPECT_EQ(dialog.FolderEdit()->text(), "/data/run");
        EXPECT_EQ(dialog.NumberEdit()->text(), "12");
        dialog.FolderEdit()->setText(c.folder);
        dialog.NameEdit()->setText(c.name);
        // The dialog is not on screen, so the label is asked with isVisibleTo(), which tells
        // whether it would show along with the dialog; isVisible() would be false in every case.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted)
            << c.folder.toStdString() << c.name.toStdString();
        // A refusal says why in the dialog.
        EXPECT_EQ(dialog.ProblemLabel()->isVisibleTo(&dialog), !c.accepted) << c.folder.toStdString();
        EXPECT_EQ(dialog.ProblemLabel()->text().toStdString(),
                  SnapshotSettingsProblem(c.folder.toStdString(), c.name.toStdString()));
    }
    // Settings() gives the edits without accept(), and the folder left alone comes back as it went
    // in.
    SnapImagesDialog dialog(settings);
    dialog.NumberEdit()->setText("7");
    dialog.NameEdit()->setText("Muscle");
    const SnapshotSettings edited = dialog.Settings();
    EXPECT_EQ(edited.number, 7);
    EXPECT_EQ(edited.name, "Muscle");
    EXPECT_EQ(edited.folder, "/data/run");
}

TEST(SnapImagesDialog, EditorAsksOnTheGuiThreadForTheLoopsThread)
{
    QtUiService ui;
    QtSnapshotSettingsEditor editor(ui);
    QTimer watch;
    // Runs on the main thread every 5 ms; ticks before the dialog is up find no modal widget and
    // do nothing.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<SnapImagesDialog*>(QApplication::activeModalWidget())) {
            dialog->NumberEdit()->setText("40");
            dialog->FolderEdit()->setText("/data/new");
            dialog->accept();
        }
    });
    watch.start(5);
    QEventLoop loop;
    SnapshotSettings settings;
    std::atomic<bool> accepted{false};
    std::thread loopThread([&] {
        accepted = editor.Edit(settings);
        // Queued, so the quit is handled inside loop.exec() even when Edit returns before the loop
        // has started.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The worker writes the plain `settings`, so they are read only after the join.
    loopThread.join();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(settings.number, 40);
    EXPECT_EQ(settings.folder, "/data/new");
    EXPECT_EQ(settings.name, "Setup");

    // Closing: the loop's question is cancelled, the settings stay.
    ui.Shutdown();
    EXPECT_FALSE(editor.Edit(settings));
    EXPECT_EQ(settings.number, 40);
}

} // namespace
} // namespace orbisk
