#pragma once

// For the window tests of both programs: the tracking editor's "Load
// Settings" as a user answers it.
#include "review/tracking_set_file.h"
#include "review/ui/tracking_dlg.h"
#include "review/ui/tracking_template_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <array>
#include <filesystem>

namespace review {

// What the dialog showed: its folder and its list.
struct LoadSettingsSeen
{
    bool opened = false;
    QString folder;
    QStringList templates;
};

// Clicks "Load Settings" and, in the dialog it opens, presses Load once with
// nothing selected (which asks for a choice), then selects `choice` and
// presses Load; with an empty `choice` it presses Cancel instead.
inline LoadSettingsSeen LoadSettingsAs(CTrackingDlg& editor, const QString& choice)
{
    LoadSettingsSeen seen;
    QTimer::singleShot(0, &editor, [&seen, choice] {
        auto* dialog = qobject_cast<CLoadTrackingFromTemplate*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen.opened = true;
        seen.folder = dialog->findChild<QLineEdit*>("templateDirectory")->text();
        QListWidget* list = dialog->Templates();
        for (int row = 0; row < list->count(); ++row)
            seen.templates << list->item(row)->text();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (choice.isEmpty()) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        QPushButton* load = dialog->findChild<QPushButton*>("load");
        load->click();
        const QList<QListWidgetItem*> found = list->findItems(choice, Qt::MatchExactly);
        if (!found.isEmpty())
            list->setCurrentItem(found.front());
        load->click();
        // A choice the list lacks leaves the dialog open: it is cancelled.
        if (dialog->isVisible())
            dialog->reject();
    });
    editor.findChild<QPushButton*>("loadSettings")->click();
    return seen;
}

// Keeps in `folder` as "Wide.trk" a set tracked on another test, for its
// settings: search 61 x 45, template 21 x 17.
inline bool KeepWideTrackingSet(const std::filesystem::path& folder)
{
    TrackingSet wide;
    wide.name = "Wide";
    wide.testFolder = "/lab/Run9";
    wide.imageDir = "/lab/Run9/Images";
    wide.sourceImage = "Run9.000001.000.jpg";
    wide.targetImages = {"Run9.000002.000.jpg"};
    wide.searchX = 61;
    wide.searchY = 45;
    wide.templateX = 21;
    wide.templateY = 17;
    return TrackingSetFileWrite((folder / "Wide.trk").string(), wide);
}

// The search and template sizes the editor shows (x, y, x, y).
inline std::array<int, 4> SearchAndTemplateSizes(const CTrackingDlg& editor)
{
    const auto field = [&editor](const char* name) { return editor.findChild<QSpinBox*>(name)->value(); };
    return {field("searchX"), field("searchY"), field("templateX"), field("templateY")};
}

} // namespace review
