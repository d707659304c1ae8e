#pragma once

#include "brascot/core/brascot_doc.h"
#include "brascot/core/graph_settings_model.h"

#include <QDialog>
#include <QObject>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace orbisk {
class UiService;
}

namespace brascot {

class CBrascotApp;

// "Graph Settings": channel, unit, range and scaling of both axes of the three
// live graphs, their clear checks and the actuator each follows. The rules are
// GraphSettingsModel's; on OK the dialog writes its fields into the model and
// the model into the charts.
class CGraphSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    struct AxisControls
    {
        QLineEdit* minimum = nullptr;
        QLineEdit* maximum = nullptr;
        QComboBox* channel = nullptr;
        QComboBox* scaling = nullptr;
    };
    struct GraphControls
    {
        AxisControls x;
        AxisControls y;
        QCheckBox* clearBetweenSets = nullptr;
        QLabel* actuatorLabel = nullptr;
        QComboBox* actuator = nullptr;
    };

    CGraphSettingsDlg(GraphSettingsModel& model, orbisk::UiService& ui, QWidget* parent = nullptr);

    // After OK: whether anything differs from the charts' values at opening.
    bool Changed() const { return m_Changed; }
    const GraphControls& Controls(int graph) const { return m_Graphs[static_cast<size_t>(graph)]; }
    QCheckBox* ClearBetweenCycles() const { return m_ClearBetweenCycles; }

    void accept() override;

private:
    QWidget* MakeGraph(int graph);
    QWidget* MakeAxis(const QString& title, AxisControls& controls);
    void ShowChannels(int graph);
    bool ReadAxis(const AxisControls& controls, GraphAxisChoice& axis);

    GraphSettingsModel& m_Model;
    orbisk::UiService& m_Ui;
    std::array<GraphControls, 3> m_Graphs;
    QCheckBox* m_ClearBetweenCycles = nullptr;
    bool m_Changed = false;
};

// The document's "Graphs" command asks this dialog. It lives with the main
// frame and offers itself to the application while it does.
class QtGraphSettingsPrompt final : public QObject, public GraphSettingsPrompt
{
public:
    QtGraphSettingsPrompt(CBrascotApp& app, QWidget* frame);
    ~QtGraphSettingsPrompt() override;
    bool Ask(GraphSettingsModel& model, bool& changed) override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
