/*
 * Answers the application's questions with Qt dialogs run modally over the main frame.
 * Construction registers the object in the application and destruction withdraws it. In between,
 * each request blocks until its dialog closes, and the answers go back as standard types.
 */
#include "brascot/ui/qt_app_dialogs.h"

#include "brascot/core/brascot_app.h"
#include "brascot/ui/about_dlg.h"
#include "brascot/ui/new_test_dlg.h"
#include "controls/select_dialog.h"

#include <QFileDialog>

namespace brascot {

// The frame, as QObject parent, deletes this object, so the application must outlive the frame:
// the destructor still reaches into it.
QtAppDialogs::QtAppDialogs(CBrascotApp& app, QWidget* frame) : QObject(frame), m_App(app), m_Frame(frame)
{
    m_App.m_Dialogs = this;
}

QtAppDialogs::~QtAppDialogs()
{
    // Another object may have registered since; its pointer is left alone.
    if (m_App.m_Dialogs == this)
        m_App.m_Dialogs = nullptr;
}

bool QtAppDialogs::AskNewTest(NewTestModel& model)
{
    CNewTestDlg dialog(model, m_Frame);
    return dialog.exec() == QDialog::Accepted;
}

std::filesystem::path QtAppDialogs::AskTestFile(const std::filesystem::path& folder)
{
    const QString chosen =
        QFileDialog::getOpenFileName(m_Frame, QStringLiteral("Open"), QString::fromStdString(folder.string()),
                                     QStringLiteral("Test Files (*.tst)"));
    // Cancelling gives an empty string and so an empty path.
    return chosen.toStdString();
}

std::optional<std::vector<std::string>> QtAppDialogs::AskImportSelection(const std::filesystem::path& folder)
{
    // The formats the programs write and the review reads.
    controls::CSelectDialog dialog(
        QString::fromStdString(folder.string()), QStringLiteral("All Image Files Or Folder"),
        {QStringLiteral("*.tif"), QStringLiteral("*.tiff"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
         QStringLiteral("*.png"), QStringLiteral("*.bmp")},
        m_Frame);
    dialog.setWindowTitle(QStringLiteral("Import Images"));
    // nullopt means cancelled, which differs from an accepted dialog with an empty selection.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& path : dialog.SelectedPaths())
        paths.push_back(path.toStdString());
    return paths;
}

void QtAppDialogs::ShowAbout()
{
    CAboutDlg dialog(m_Frame);
    dialog.exec();
}

} // namespace brascot
