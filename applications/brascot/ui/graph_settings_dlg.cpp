/*
 * Builds the dialog from a GraphSettingsModel and carries the edits back. The constructor makes
 * one group per graph through MakeGraph, which calls MakeAxis for the widgets, then fills them
 * from the model. On OK, accept reads the groups back through ReadAxis and lets the model's Apply
 * pass the values on to the charts. QtGraphSettingsPrompt is the way in: it registers with the
 * application and runs the dialog modally when asked.
 */
#include "brascot/ui/graph_settings_dlg.h"

#include "brascot/core/brascot_app.h"
#include "controls/number_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace brascot {
namespace {

// An index outside the list clears the selection instead of picking a neighbour: with three
// entries, 2 is selected, while 3 and -1 both give -1. An empty combo gets -1 for any index.
void SelectIndex(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

CGraphSettingsDlg::CGraphSettingsDlg(GraphSettingsModel& model, orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Model(model), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Graph Settings"));
    auto* layout = new QVBoxLayout(this);
    for (int g = 0; g < GraphSettingsModel::kGraphs; ++g)
        layout->addWidget(MakeGraph(g));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGraphSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGraphSettingsDlg::reject);
    layout->addWidget(buttons);
}

QWidget* CGraphSettingsDlg::MakeGraph(int graph)
{
    GraphControls& controls = m_Graphs[static_cast<size_t>(graph)];
    const GraphChoice& choice = m_Model.Graph(graph);
    auto* box = new QGroupBox(QStringLiteral("Graph %1").arg(graph + 1), this);
    auto* row = new QHBoxLayout(box);
    row->addWidget(MakeAxis(QStringLiteral("XAxis"), controls.x));
    row->addWidget(MakeAxis(QStringLiteral("YAxis"), controls.y));

    auto* sidePanel = new QWidget(box);
    // Each graph gets the same width, measured on the longest caption, though only the last graph
    // shows that caption. This keeps the axis boxes of the graphs lined up.
    sidePanel->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("Clear Graph Between Cycles  ")) +
                             40);
    auto* side = new QVBoxLayout(sidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    controls.clearBetweenSets = new QCheckBox(QStringLiteral("Clear Graph Between Sets"), sidePanel);
    controls.clearBetweenSets->setChecked(choice.clearBetweenSets);
    side->addWidget(controls.clearBetweenSets);
    // One check serves the whole dialog, so only the last graph's panel creates it. accept relies
    // on it being there.
    if (graph == GraphSettingsModel::kGraphs - 1) {
        m_ClearBetweenCycles = new QCheckBox(QStringLiteral("Clear Graph Between Cycles  "), sidePanel);
        m_ClearBetweenCycles->setChecked(m_Model.m_ClearBetweenCycles);
        side->addWidget(m_ClearBetweenCycles);
    }
    auto* actuatorRow = new QHBoxLayout;
    controls.actuatorLabel = new QLabel(QStringLiteral("Actuator: "), sidePanel);
    controls.actuator = new QComboBox(sidePanel);
    for (const std::string& name : m_Model.ActuatorNames())
        controls.actuator->addItem(QString::fromStdString(name));
    SelectIndex(controls.actuator, choice.actuator);
    controls.actuatorLabel->setVisible(m_Model.ShowsActuators());
    controls.actuator->setVisible(m_Model.ShowsActuators());
    actuatorRow->addWidget(controls.actuatorLabel);
    actuatorRow->addWidget(controls.actuator, 1);
    side->addLayout(actuatorRow);
    side->addStretch(1);
    row->addWidget(sidePanel);

    // activated fires for a user's choice only, so the SelectIndex call above doesn't get here.
    // The model must change first, because ShowChannels reads the channel list the model holds for
    // the graph.
    connect(controls.actuator, &QComboBox::activated, this, [this, graph](int index) {
        m_Model.ChangeActuator(graph, index);
        ShowChannels(graph);
    });
    ShowChannels(graph);
    // Ranges and scaling are filled in just this once. ShowChannels leaves them alone, so limits
    // already typed survive a change of actuator.
    for (const auto& [axis, fields] :
         {std::pair{&choice.x, &controls.x}, std::pair{&choice.y, &controls.y}}) {
        fields->minimum->setText(controls::NumberFieldText(axis->minimum));
        fields->maximum->setText(controls::NumberFieldText(axis->maximum));
        SelectIndex(fields->scaling, axis->scaling);
    }
    return box;
}

QWidget* CGraphSettingsDlg::MakeAxis(const QString& title, AxisControls& controls)
{
    auto* box = new QGroupBox(title, this);
    auto* rows = new QVBoxLayout(box);
    controls.channel = new QComboBox(box);
    controls.scaling = new QComboBox(box);
    // The order matters: the entry's index is itself the scaling value, shown by MakeGraph and
    // stored by ReadAxis.
    controls.scaling->addItems({QStringLiteral("Auto"), QStringLiteral("Scroll"), QStringLiteral("Fixed")});
    controls.minimum = new QLineEdit(box);
    controls.maximum = new QLineEdit(box);
    auto* choices = new QHBoxLayout;
    choices->addWidget(controls.channel, 2);
    choices->addWidget(controls.scaling, 1);
    rows->addLayout(choices);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Min"), box));
    range->addWidget(controls.minimum, 1);
    range->addWidget(new QLabel(QStringLiteral("Max"), box));
    range->addWidget(controls.maximum, 1);
    rows->addLayout(range);
    return box;
}

// Refills both channel combos from the model, at opening and after each change of actuator. Qt
// selects the first item added to an empty combo, so SelectIndex has to come after the loop to set
// the model's channel or clear the selection.
void CGraphSettingsDlg::ShowChannels(int graph)
{
    const GraphChoice& choice = m_Model.Graph(graph);
    const GraphControls& controls = m_Graphs[static_cast<size_t>(graph)];
    for (const auto& [axis, combo] :
         {std::pair{&choice.x, controls.x.channel}, std::pair{&choice.y, controls.y.channel}}) {
        combo->clear();
        for (const std::string& text : choice.channels)
            combo->addItem(QString::fromStdString(text));
        SelectIndex(combo, axis->channel);
    }
}

// Stops at the first refused number, so a bad minimum means the maximum isn't read. A minimum
// accepted before a bad maximum is already in the model, but channel and scaling are stored only
// once both numbers pass. A combo with no selection stores -1.
bool CGraphSettingsDlg::ReadAxis(const AxisControls& controls, GraphAxisChoice& axis)
{
    if (!controls::ReadNumberField(*controls.minimum, axis.minimum, m_Ui) ||
        !controls::ReadNumberField(*controls.maximum, axis.maximum, m_Ui))
        return false;
    axis.channel = controls.channel->currentIndex();
    axis.scaling = controls.scaling->currentIndex();
    return true;
}

void CGraphSettingsDlg::accept()
{
    // Every field is read before anything reaches the charts: a refused number
    // keeps the dialog open with the charts untouched.
    for (int g = 0; g < GraphSettingsModel::kGraphs; ++g) {
        GraphChoice& choice = m_Model.Graph(g);
        const GraphControls& controls = m_Graphs[static_cast<size_t>(g)];
        if (!ReadAxis(controls.x, choice.x) || !ReadAxis(controls.y, choice.y))
            return;
        choice.clearBetweenSets = controls.clearBetweenSets->isChecked();
    }
    m_Model.m_ClearBetweenCycles = m_ClearBetweenCycles->isChecked();
    // Set before the dialog closes, since Ask reads Changed() as soon as exec returns.
    m_Changed = m_Model.Apply();
    QDialog::accept();
}

// The frame is the QObject parent and deletes this object with itself. The application must still
// exist then, because the destructor uses it.
QtGraphSettingsPrompt::QtGraphSettingsPrompt(CBrascotApp& app, QWidget* frame)
    : QObject(frame), m_App(app), m_Frame(frame)
{
    m_App.m_GraphSettingsPrompt = this;
}

// Withdraws only its own registration, so a prompt registered later stays in place.
QtGraphSettingsPrompt::~QtGraphSettingsPrompt()
{
    if (m_App.m_GraphSettingsPrompt == this)
        m_App.m_GraphSettingsPrompt = nullptr;
}

// Writes changed only after OK. On Cancel it returns false and the caller's value stays as it was.
bool QtGraphSettingsPrompt::Ask(GraphSettingsModel& model, bool& changed)
{
    CGraphSettingsDlg dialog(model, m_App.Ui(), m_Frame);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    changed = dialog.Changed();
    return true;
}

} // namespace brascot
