#pragma once

#include "quenmark/core/graph_scaling.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace orbisk {
class UiService;
}

namespace quenmark {

// "Graph Scaling": fixed or automatic ranges and tick intervals of both axes.
// It edits a copy of the graph's record; GetSettings holds it after OK.
class ManualScalingDlg final : public QDialog
{
    Q_OBJECT
public:
    ManualScalingDlg(const GraphScalingSettings& settings, orbisk::UiService& ui, QWidget* parent = nullptr);

    const GraphScalingSettings& GetSettings() const { return m_Settings; }
    void accept() override;

    QLineEdit* m_XMin;
    QLineEdit* m_XMax;
    QLineEdit* m_YMin;
    QLineEdit* m_YMax;
    QLineEdit* m_XTick;
    QLineEdit* m_YTick;
    QCheckBox* m_AutoscaleX;
    QCheckBox* m_AutoscaleY;
    QCheckBox* m_AutoTicksX;
    QCheckBox* m_AutoTicksY;

private:
    GraphScalingSettings m_Settings;
    orbisk::UiService& m_Ui;
};

} // namespace quenmark
