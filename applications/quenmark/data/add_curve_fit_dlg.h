#pragma once

#include "controls/veltrane_colored_dialog.h"
#include "quenmark/core/add_curve_fit_form.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace orbisk {
class UiService;
}

namespace quenmark {

class CDataView;

// "Add Curve Fit", open beside the test windows: the fit's kind, its start and
// end on the x axis (typed, or picked by clicks on a graph of the active test
// after the pick buttons) and its name. OK checks them and has the active
// test's Data tab make the fit; the dialog stays open while that fails.
class AddCurveFitDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    // `activeView` answers the Data tab of the active test window (null without one).
    AddCurveFitDlg(orbisk::UiService& ui, std::function<CDataView*()> activeView, QWidget* parent = nullptr);

    // A click at x on graph `graph` while a pick button is on.
    void SetPointFromGraph(double x, int graph);
    void accept() override;

    QComboBox* m_Type;
    QLineEdit* m_Start;
    QToolButton* m_PickStart;
    QLineEdit* m_End;
    QToolButton* m_PickEnd;
    QLineEdit* m_Name;

signals:
    // OK made a fit of that name.
    void curveFitCreated(const QString& name);

private:
    void ReadControls();
    void WriteControls();

    orbisk::UiService& m_Ui;
    std::function<CDataView*()> m_ActiveView;
    AddCurveFitForm m_Form;
};

} // namespace quenmark
