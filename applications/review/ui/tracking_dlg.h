#pragma once

#include "review/tracking_editor_model.h"

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <functional>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orbisk {
class BusyRunner;
class UiService;
} // namespace orbisk

namespace review {

class CCreateGridDlg;
class TrackingDocument;

// "Tracking Editor": a modeless window over TrackingEditorModel in which the
// user names a tracking set, picks its images in the review browser, places
// its points in the image view and runs it. A run works on the busy runner's
// worker over a copy of the points while the editor is hidden; a tracked set
// closes the editor, a failed or cancelled one shows it again unchanged.
// Deletes itself when closed; whoever opened it watches `destroyed`.
class CTrackingDlg : public QDialog
{
    Q_OBJECT
public:
    // `editing`: opens on the document's set `setName`.
    CTrackingDlg(QWidget* parent, TrackingDocument& document, orbisk::UiService& ui,
                 orbisk::BusyRunner& runner, std::string caption, bool editing, std::string setName);

    TrackingEditorModel& Model() { return m_Model; }

    // The image view asks this before it handles a click in select mode.
    void ShowImagesInView();
    // What the user works on while the editor is open (global coordinates:
    // the images the user clicks on and what picks them), asked as the editor
    // opens with the width it needs beside it, which its host may make room for.
    using WorkArea = std::function<QRect(int width)>;
    // Opens beside the work area rather than a little below and right of its place.
    void OpenBeside(WorkArea workArea) { m_Beside = std::move(workArea); }

    // As high as its content is at that width: its page then need not scroll.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QPushButton* Button(const char* text, const char* name);
    QWidget* BuildPoints();
    QWidget* BuildImages();
    QWidget* BuildParameters();
    QWidget* BuildRotation();
    void ReadFields();
    void ShowFields();
    void ApplyControls();
    void OnPointsOperation(int operation);
    void OnGrid();
    // "Load Settings": a stored set's settings from the template folder.
    void OnLoadSettings();
    void DeleteSelectedTargets();
    void Track(bool selectedOnly);
    // The width the page's scroll bar and frame take beside its content.
    int PageChrome() const;
    // The least width at which the page scrolls only up and down.
    int LeastWidth() const;
    // The points and the parameters each on a page of their own, for a low screen.
    void FoldIntoPages();

    TrackingEditorModel m_Model;
    orbisk::UiService& m_Ui;
    orbisk::BusyRunner& m_Runner;
    std::string m_Caption;
    QPointer<CCreateGridDlg> m_GridDlg;
    bool m_Moved = false;
    WorkArea m_Beside;
    QWidget* m_Content = nullptr; // inside the page that scrolls
    QWidget* m_PointsColumn = nullptr;
    QWidget* m_ParametersColumn = nullptr;
    QTabWidget* m_Pages = nullptr; // holds the two columns only where the screen is low

    QLineEdit* m_Name = nullptr;
    QButtonGroup* m_Operations = nullptr;
    QListWidget* m_Sources = nullptr;
    QListWidget* m_Targets = nullptr;
    QSpinBox* m_TemplateX = nullptr;
    QSpinBox* m_TemplateY = nullptr;
    QSpinBox* m_SearchX = nullptr;
    QSpinBox* m_SearchY = nullptr;
    QSpinBox* m_BinningTemplate = nullptr;
    QSpinBox* m_BinningSearch = nullptr;
    QList<QWidget*> m_BinningWidgets;
    QButtonGroup* m_TemplateFrom = nullptr;
    QAbstractButton* m_Hybrid = nullptr;
    QSpinBox* m_Every = nullptr;
    QLabel* m_EveryLabel = nullptr;
    QButtonGroup* m_SearchCenter = nullptr;
    QCheckBox* m_Deformable = nullptr;
    QGroupBox* m_Rotation = nullptr;
    QCheckBox* m_IncludeRotation = nullptr;
    QSpinBox* m_GroupSize = nullptr;
    QDoubleSpinBox* m_Range = nullptr;
    QDoubleSpinBox* m_Increment = nullptr;
    QCheckBox* m_SubPixel = nullptr;
    QCheckBox* m_Independently = nullptr;
    QSpinBox* m_Expand = nullptr;
    QLabel* m_ExpandLabel = nullptr;
    QList<QWidget*> m_GroupWidgets;
};

} // namespace review
