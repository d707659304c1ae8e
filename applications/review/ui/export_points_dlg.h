#pragma once

#include "review/point_export.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace orbisk {
class BusyRunner;
class UiService;
} // namespace orbisk

namespace review {

class ImageListGroup;
class OutputFileGroup;
class ReviewExportSource;

// "Export Points (Grids) Coordinates": writes the tracked coordinates and the
// polygon strains of a list of review images into one comma-separated file,
// on a worker behind a progress window with Cancel. A written file closes
// the dialog; anything else leaves it open.
class CExportPointsDlg final : public QDialog
{
    Q_OBJECT
public:
    CExportPointsDlg(ReviewExportSource& source, orbisk::UiService& ui, orbisk::BusyRunner& busy,
                     QWidget* parent = nullptr);

    ImageListGroup* Images() const { return m_Images; }
    OutputFileGroup* Output() const { return m_Output; }
    QRadioButton* AllPoints() const { return m_AllPoints; }
    QRadioButton* SelectedPoints() const { return m_SelectedPoints; }
    QCheckBox* Coordinates() const { return m_Coordinates; }
    QCheckBox* PrincipalStrains() const { return m_PrincipalStrains; }
    QCheckBox* CoordinateStrains() const { return m_CoordinateStrains; }
    QCheckBox* DeformationTensor() const { return m_DeformationTensor; }
    bool IsExporting() const { return m_Exporting; }

    // OK: the checks, then the export.
    void accept() override;

private:
    void OnExportDone(ExportOutcome outcome, const std::filesystem::path& output);

    ReviewExportSource& m_Source;
    orbisk::UiService& m_Ui;
    orbisk::BusyRunner& m_Busy;
    ImageListGroup* m_Images;
    OutputFileGroup* m_Output;
    QRadioButton* m_AllPoints;
    QRadioButton* m_SelectedPoints;
    QCheckBox* m_Coordinates;
    QCheckBox* m_PrincipalStrains;
    QCheckBox* m_CoordinateStrains;
    QCheckBox* m_DeformationTensor;
    bool m_Exporting = false;
};

} // namespace review
