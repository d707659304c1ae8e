/*
 * Collects image names and a file path, then has a worker write the dilation table. The names live
 * in m_Images; the list widget is a view of them that ShowList rebuilds after each change. The
 * accept method checks the input, copies what the worker needs and starts the runner; the
 * completion callback reports the outcome and closes the dialog. That callback can come after the
 * dialog is gone, so the result sits in shared memory and the dialog is reached through a guarded
 * pointer.
 */
#include "quenmark/images/edge_tracking_export_dlg.h"

#include "controls/veltrane_button.h"
#include "platform/busy_runner.h"
#include "platform/ui_service.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/export_naming.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace quenmark {
namespace {

constexpr const char* kBaseName = "Dilations";
constexpr const char* kExtension = "csv";

} // namespace

// The widgets are created without a parent; the layouts hand them to the dialog, which then
// deletes them. The path and the first OnAdd come last because they fill widgets that must already
// exist.
EdgeTrackingExportDlg::EdgeTrackingExportDlg(const EdgeTracker& tracker, EdgeTrackingExportServices services,
                                             QWidget* parent)
    : controls::VeltraneColoredDialog(parent), m_Tracker(tracker), m_Services(std::move(services)),
      m_List(new QListWidget), m_Path(new QLineEdit),
      m_Add(new controls::CVeltraneButton(QStringLiteral("Add"))),
      m_Delete(new controls::CVeltraneButton(QStringLiteral("Delete"))),
      m_Clear(new controls::CVeltraneButton(QStringLiteral("Clear"))),
      m_Browse(new controls::CVeltraneButton(QStringLiteral("Browse"))),
      m_ExportButton(new controls::CVeltraneButton(QStringLiteral("Export")))
{
    setWindowTitle(QStringLiteral("Export Data"));
    m_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* group = new QGroupBox(QStringLiteral("Image List"));
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(m_Add);
    listButtons->addWidget(m_Delete);
    listButtons->addWidget(m_Clear);
    listButtons->addStretch();
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_List);
    groupLayout->addLayout(listButtons);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Export Directory")));
    pathRow->addWidget(m_Path, 1);
    pathRow->addWidget(m_Browse);

    auto* cancel = new controls::CVeltraneButton(QStringLiteral("Cancel"));
    m_ExportButton->setDefault(true);
    auto* endButtons = new QHBoxLayout;
    endButtons->addStretch();
    endButtons->addWidget(m_ExportButton);
    endButtons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(pathRow);
    layout->addLayout(endButtons);

    connect(m_Add, &QPushButton::clicked, this, &EdgeTrackingExportDlg::OnAdd);
    connect(m_Delete, &QPushButton::clicked, this, &EdgeTrackingExportDlg::OnDelete);
    connect(m_Clear, &QPushButton::clicked, this, &EdgeTrackingExportDlg::OnClear);
    connect(m_Browse, &QPushButton::clicked, this, &EdgeTrackingExportDlg::OnBrowse);
    connect(m_ExportButton, &QPushButton::clicked, this, &EdgeTrackingExportDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &EdgeTrackingExportDlg::reject);

    // With Dilations1.csv already in the folder, this proposes Dilations2.csv.
    m_Path->setText(QString::fromStdString(
        UniqueNumberedFileName(m_Services.testFolder, kBaseName, kExtension).string()));
    m_Path->setFocus();
    // Puts the cursor at the end without selecting, so that the file name is in view when the path
    // is longer than the field.
    m_Path->end(false);
    OnAdd();
}

// Rebuilding from m_Images keeps row numbers equal to positions in m_Images, which OnDelete relies
// on. The selection in the widget is lost.
void EdgeTrackingExportDlg::ShowList()
{
    m_List->clear();
    for (const std::string& name : m_Images.Names())
        m_List->addItem(QString::fromStdString(name));
}

void EdgeTrackingExportDlg::OnAdd()
{
    // Calling an empty std::function throws, so a missing callback adds nothing.
    if (m_Services.selectedImages)
        m_Images.Add(m_Services.selectedImages());
    ShowList();
}

void EdgeTrackingExportDlg::OnDelete()
{
    // The rows are gathered first and removed in one call, since taking out one image shifts the
    // positions of those after it.
    std::vector<int> rows;
    for (const QModelIndex& index : m_List->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    m_Images.Remove(rows);
    ShowList();
}

void EdgeTrackingExportDlg::OnClear()
{
    m_Images.Clear();
    ShowList();
}

void EdgeTrackingExportDlg::OnBrowse()
{
    const std::filesystem::path chosen = ChooseSavePath(m_Services.chooser, m_Services.testFolder, kBaseName,
                                                        kExtension, "Set Export Directory");
    // An empty path means that nothing was chosen, and the typed one stays.
    if (!chosen.empty())
        m_Path->setText(QString::fromStdString(chosen.string()));
}

void EdgeTrackingExportDlg::accept()
{
    // The dialog is modeless, so Export can be pressed again while a worker is running; that press
    // is ignored.
    if (m_Exporting)
        return;
    orbisk::UiService& ui = m_Services.ui;
    if (m_Images.Names().empty()) {
        ui.MessageBox("Error: At least one image must be added to export data.", "", orbisk::MB_OK);
        return;
    }
    const std::optional<std::filesystem::path> path =
        ConfirmExportPath(m_Path->text().toStdString(), kExtension, ui);
    if (!path)
        return;
    // The confirmed path can differ from the typed one, as when "d" becomes "d.csv", so the field
    // shows the file really written.
    m_Path->setText(QString::fromStdString(path->string()));
    // The worker has its own copies: the view may measure again meanwhile.
    auto outcome = std::make_shared<DilationExportOutcome>();
    // Set before Run, because a runner may call the completion before Run returns; set afterwards,
    // the flag would stay true and block later exports.
    m_Exporting = true;
    // Becomes null when the dialog is destroyed, which the completion tests before touching a
    // member.
    QPointer<EdgeTrackingExportDlg> self(this);
    m_Services.runner.Run(
        "Exporting the dilations",
        [outcome, tracker = m_Tracker, names = m_Images.Names(),
         images = m_Services.images ? m_Services.images() : DilationImageSource(),
         path = *path](const std::atomic<bool>& cancel) {
            *outcome = tracker.ExportDilations(path, names, images, cancel);
            // The completion ignores this result and reads the outcome instead, which also carries
            // what the messages need.
            return outcome->write == ExportWrite::Written;
        },
        [self, outcome, path = *path, &ui](bool, bool cancelled) {
            if (self)
                self->m_Exporting = false;
            // A cancelled export may still be ending on its worker: its outcome is not read.
            if (cancelled)
                return;
            for (const std::string& message : DilationExportMessages(path, *outcome))
                ui.MessageBox(message, "", orbisk::MB_OK);
            // The pointer is tested again because the dialog may be destroyed while a message is
            // open. The base class is named because a plain accept() would start another export.
            if (self && outcome->write == ExportWrite::Written)
                self->QDialog::accept();
        });
}

} // namespace quenmark
