/*
 * Collects image names, an output path and the kinds of values to write, and turns them into one
 * export job for the busy runner. The constructor sets the defaults; accept checks the input,
 * copies it into a shared job and passes the runner one callback that writes and one that reports
 * back. OnExportDone then closes the dialog or leaves it open for another try. m_Exporting is true
 * from just before the runner starts until OnExportDone, and keeps a second job from starting.
 */
#include "review/ui/export_points_dlg.h"

#include "platform/busy_runner.h"
#include "platform/ui_service.h"
#include "review/numbered_file_name.h"
#include "review/object_data.h"
#include "review/review_document.h"
#include "review/review_export_source.h"
#include "review/tracking_runner.h"
#include "review/ui/export_dialog_parts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace review {

// The source, the UI service and the runner are held by reference and must outlive the dialog. The
// selection callback asks the review document again at each Set or Add, so later changes in the
// browser are picked up.
CExportPointsDlg::CExportPointsDlg(ReviewExportSource& source, orbisk::UiService& ui,
                                   orbisk::BusyRunner& busy, QWidget* parent)
    : QDialog(parent), m_Source(source), m_Ui(ui), m_Busy(busy),
      m_Images(new ImageListGroup(
          ImageNameList::Style::InOrder, [&source] { return SelectedImageDisplayNames(source.Review()); },
          this)),
      m_Output(new OutputFileGroup(QStringLiteral("Comma-separated values Files (*.csv)"),
                                   QStringLiteral("csv"), this)),
      m_AllPoints(new QRadioButton(QStringLiteral("All Tracking Points"), this)),
      m_SelectedPoints(new QRadioButton(QStringLiteral("Selected Tracking Points"), this)),
      m_Coordinates(new QCheckBox(QStringLiteral("Grid Point Coordinates"), this)),
      m_PrincipalStrains(new QCheckBox(QStringLiteral("Principal Strains (E1, E2, Angle)"), this)),
      m_CoordinateStrains(new QCheckBox(QStringLiteral("Coordinate Strains (Ex, Ey)"), this)),
      m_DeformationTensor(new QCheckBox(QStringLiteral("Deformation Tensor (F)"), this))
{
    setWindowTitle(QStringLiteral("Export Points (Grids) Coordinates"));
    m_Output->SetPath(MakeDefaultFileName(source.GetTestFolder(), "Coords", "csv").string());
    m_AllPoints->setChecked(true);
    // The start state of the boxes comes from the default values of PointExportChoice, so it
    // follows them when they change.
    const PointExportChoice defaults;
    m_Coordinates->setChecked(defaults.coordinates);
    m_PrincipalStrains->setChecked(defaults.principalStrains);
    m_CoordinateStrains->setChecked(defaults.coordinateStrains);
    m_DeformationTensor->setChecked(defaults.deformationTensor);

    auto* exports = new QGroupBox(QStringLiteral("Export"), this);
    auto* grid = new QGridLayout(exports);
    grid->addWidget(m_Coordinates, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("(Pixels)"), exports), 0, 1);
    grid->addWidget(m_PrincipalStrains, 1, 0, 1, 2);
    grid->addWidget(m_CoordinateStrains, 2, 0, 1, 2);
    grid->addWidget(m_DeformationTensor, 3, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExportPointsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CExportPointsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Images, 1);
    layout->addWidget(m_Output);
    layout->addWidget(m_AllPoints);
    layout->addWidget(m_SelectedPoints);
    layout->addWidget(exports);
    layout->addWidget(buttons);

    // Fills the list as if the user had pressed Set, so the dialog opens with the browser's
    // selection.
    m_Images->OnSet();
    // Strains are polygon results: a structure without polygons has none.
    if (source.Review().GetStructure().m_Polygons.empty())
        for (QCheckBox* box : {m_PrincipalStrains, m_CoordinateStrains}) {
            // Unchecking matters as much as disabling: accept reads isChecked, and a disabled box
            // left checked would still ask for strains.
            box->setChecked(false);
            box->setEnabled(false);
        }
}

void CExportPointsDlg::accept()
{
    // OK may be pressed again while a job is running; without this a second job would start.
    if (m_Exporting)
        return;
    // These values are matched by position, so their order must stay that of the fields in
    // PointExportChoice.
    const PointExportChoice choice{m_Coordinates->isChecked(), m_PrincipalStrains->isChecked(),
                                   m_CoordinateStrains->isChecked(), m_DeformationTensor->isChecked()};
    const std::vector<std::string>& names = m_Images->Names();
    const std::string errors = CheckPointExport(m_Output->Path(), names.size(), choice);
    if (!errors.empty()) {
        m_Ui.MessageBox(errors, "", orbisk::MB_OK);
        return;
    }
    // The completed path goes back into the edit, so "points" shows as "points.csv" and the job
    // below reads the same name.
    m_Output->SetPath(WithExtension(m_Output->Path(), ".csv"));
    // The widgets are read here, before the worker starts, as they may only be used on the GUI
    // thread.
    auto job = std::make_shared<PointExportJob>(
        MakePointExportJob(m_Source, names, m_Output->Path(), choice, m_SelectedPoints->isChecked()));
    // Cancelled is the start value: a job that ends without storing an outcome leaves the dialog
    // open without a message.
    auto outcome = std::make_shared<ExportOutcome>(ExportOutcome::Cancelled);
    m_Exporting = true;
    // This pointer turns null when the dialog is destroyed, which lets the end callback skip it.
    QPointer<CExportPointsDlg> self = this;
    // The worker holds everything it writes: the dialog may go meanwhile.
    m_Busy.RunCounted(
        "Exporting points...",
        [job, outcome](const std::atomic<bool>& cancel, orbisk::BusyProgress& steps) {
            BusyWindowProgress progress(cancel, steps);
            *outcome = WritePointExport(*job, &progress, &cancel);
            return *outcome == ExportOutcome::Written;
        },
        [self, job, outcome](bool, bool cancelled) {
            // The first bool is not used, as false could mean either NotCreated or Cancelled; the
            // stored outcome tells them apart.
            if (self)
                self->OnExportDone(cancelled ? ExportOutcome::Cancelled : *outcome, job->output);
        },
        orbisk::BusyAtEnd::Cancel);
}

void CExportPointsDlg::OnExportDone(ExportOutcome outcome, const std::filesystem::path& output)
{
    // Cleared for each outcome, so that OK works again when the dialog stays open.
    m_Exporting = false;
    switch (outcome) {
    case ExportOutcome::Written:
        // The base version closes the dialog. The override of this class would start the export
        // again.
        QDialog::accept();
        break;
    case ExportOutcome::NotCreated:
        m_Ui.MessageBox(CannotCreateFileText(output), "", orbisk::MB_OK);
        break;
    case ExportOutcome::Cancelled:
        break;
    }
}

} // namespace review
