/*
 * Two dialogs that edit soft range limits held in a model. Each constructor builds the controls
 * axis by axis and fills them from the model through ShowAxis; ticking a default box runs the
 * model's rule at once and shows the resulting force limits. Typed numbers stay in the fields
 * until Apply or OK, when they are read back into the model and the model is asked to write them.
 * A field that cannot be read, or a model that refuses, leaves the dialog open. The controls and
 * the model's axes share one index, which every method relies on.
 */
#include "brascot/ui/range_limits_dlg.h"

#include "brascot/core/range_limit_settings_model.h"
#include "brascot/core/range_limits_model.h"
#include "controls/number_field.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace brascot {
namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// A field keeps room for the value it shows, however narrow the axes'
// groups side by side leave it on a small screen.
void Show(QLineEdit* field, double value)
{
    // The text goes in first, because the width below is measured from what the field then holds.
    field->setText(controls::NumberFieldText(value));
    QStyleOptionFrame option;
    option.initFrom(field);
    // initFrom fills in only the general style options, so the frame's line width has to be set by
    // hand; a field without a frame gets 0.
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QMargins margins = field->textMargins();
    constexpr int kTextMargins = 4; // the edit's own, two a side
    const QSize text(field->fontMetrics().horizontalAdvance(field->text()) + kTextMargins + margins.left() +
                         margins.right(),
                     field->fontMetrics().height());
    // The style adds its frame to the contents: text 50 pixels wide without text margins asks for
    // 54 plus the frame. Taking the larger of the old and new minimum means the field only grows,
    // and a shorter value later does not make it jump.
    field->setMinimumWidth(
        std::max(field->minimumWidth(),
                 field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, field).width()));
}

} // namespace

// Builds one group per axis, side by side, with the status line, notes and buttons below. The
// model's axis count at this moment fixes the number of groups.
RangeLimitsAxesDlg::RangeLimitsAxesDlg(RangeLimitsModel& model, orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Model(model), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Range Limit Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* axesRow = new QHBoxLayout;
    for (size_t n = 0; n < m_Model.Axes().size(); ++n) {
        const RangeLimitsAxis& a = m_Model.Axes()[n];
        AxisControls c;
        c.group = new QGroupBox(Text(a.caption), this);
        auto* groupLayout = new QVBoxLayout(c.group);

        c.displacementGroup = new QGroupBox(Text(a.displacementCaption), c.group);
        auto* displacement = new QFormLayout(c.displacementGroup);
        c.displacementMin = new QLineEdit(c.displacementGroup);
        c.displacementMax = new QLineEdit(c.displacementGroup);
        c.enable = new QCheckBox(QStringLiteral("Enable"), c.displacementGroup);
        displacement->addRow(QStringLiteral("Min "), c.displacementMin);
        displacement->addRow(QStringLiteral("Max "), c.displacementMax);
        displacement->addRow(c.enable);
        groupLayout->addWidget(c.displacementGroup);

        c.forceGroup = new QGroupBox(Text(a.forceCaption), c.group);
        auto* force = new QFormLayout(c.forceGroup);
        c.forceMin = new QLineEdit(c.forceGroup);
        c.forceMax = new QLineEdit(c.forceGroup);
        c.defaultToLoadCell = new QCheckBox(Text(a.defaultText), c.forceGroup);
        force->addRow(QStringLiteral("Min"), c.forceMin);
        force->addRow(QStringLiteral("Max"), c.forceMax);
        force->addRow(c.defaultToLoadCell, new QLabel(QStringLiteral("Capacity"), c.forceGroup));
        groupLayout->addWidget(c.forceGroup);
        axesRow->addWidget(c.group);

        // The handlers below keep the axis number and not a reference to its controls, since
        // m_Controls is a vector and may move its elements as further axes are added.
        const int axis = static_cast<int>(n);
        // A disabled group keeps its children disabled whatever they are set to themselves, so
        // ApplyRules cannot open a field whose group is off.
        c.forceGroup->setEnabled(a.forceControlsEnabled);
        c.displacementGroup->setEnabled(a.displacementCheckEnabled);
        // toggled also fires when ShowAxis changes the box from code, so the fields follow in both
        // cases.
        connect(c.enable, &QCheckBox::toggled, this, [this, axis] { ApplyRules(axis); });
        // clicked fires for the user's click but not for setChecked, so filling the dialog from
        // the model does not run the default rule.
        connect(c.defaultToLoadCell, &QCheckBox::clicked, this, [this, axis](bool ticked) {
            RangeLimitsAxis& changed = m_Model.Axes()[static_cast<size_t>(axis)];
            changed.defaultToLoadCell = ticked;
            m_Model.ApplyDefaultRule(axis);
            // The limits from the rule are put into the fields because ReadFields later reads them
            // from there. After unticking, the fields keep their numbers and merely become
            // editable.
            if (ticked) {
                Show(m_Controls[static_cast<size_t>(axis)].forceMin, changed.forceMin);
                Show(m_Controls[static_cast<size_t>(axis)].forceMax, changed.forceMax);
            }
            ApplyRules(axis);
        });
        // The controls must be stored before ShowAxis, which looks them up by index.
        m_Controls.push_back(c);
        ShowAxis(axis);
    }
    layout->addLayout(axesRow);

    m_Status = new QLineEdit(this);
    m_Status->setReadOnly(true);
    layout->addWidget(m_Status);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "Notes:  1.  Actuators will stop and test will terminate when soft limits are reached. \n"
            "2.  To Save these settings to a Template Select Save As Template from the File Menu."),
        this));
    auto* buttons = new QDialogButtonBox(this);
    // A button with the apply role does not make the box emit accepted, so its click is connected
    // directly; the reject role of Close does emit rejected.
    m_Apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(m_Apply, &QPushButton::clicked, this, &RangeLimitsAxesDlg::OnApply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void RangeLimitsAxesDlg::ShowAxis(int n)
{
    const RangeLimitsAxis& a = m_Model.Axes()[static_cast<size_t>(n)];
    const AxisControls& c = m_Controls[static_cast<size_t>(n)];
    Show(c.displacementMin, a.displacementMin);
    Show(c.displacementMax, a.displacementMax);
    Show(c.forceMin, a.forceMin);
    Show(c.forceMax, a.forceMax);
    c.enable->setChecked(a.displacementOn);
    c.defaultToLoadCell->setChecked(a.defaultToLoadCell);
    // Called explicitly because toggled fires only on a change: a box that was unticked and stays
    // so would otherwise leave its fields editable.
    ApplyRules(n);
}

// The two boxes work in opposite ways: a ticked Enable opens the displacement fields, while a
// ticked default box locks the force fields.
void RangeLimitsAxesDlg::ApplyRules(int n)
{
    const AxisControls& c = m_Controls[static_cast<size_t>(n)];
    c.displacementMin->setEnabled(c.enable->isChecked());
    c.displacementMax->setEnabled(c.enable->isChecked());
    c.forceMin->setEnabled(!c.defaultToLoadCell->isChecked());
    c.forceMax->setEnabled(!c.defaultToLoadCell->isChecked());
}

// Reads axis by axis and stops at the first field that fails, so one attempt does not go through
// every bad field. Disabled fields are read too and must hold numbers. False means that the model
// must not be applied, as it may hold only part of the input.
bool RangeLimitsAxesDlg::ReadFields()
{
    for (size_t n = 0; n < m_Controls.size(); ++n) {
        const AxisControls& c = m_Controls[n];
        RangeLimitsAxis& a = m_Model.Axes()[n];
        if (!controls::ReadNumberField(*c.displacementMin, a.displacementMin, m_Ui) ||
            !controls::ReadNumberField(*c.displacementMax, a.displacementMax, m_Ui) ||
            !controls::ReadNumberField(*c.forceMin, a.forceMin, m_Ui) ||
            !controls::ReadNumberField(*c.forceMax, a.forceMax, m_Ui))
            return false;
        // The ticks are taken over only after all four numbers of the axis have been read.
        a.displacementOn = c.enable->isChecked();
        a.defaultToLoadCell = c.defaultToLoadCell->isChecked();
    }
    return true;
}

// The status changes only when both steps succeed; after a failure the earlier text stays. The
// dialog remains open either way.
void RangeLimitsAxesDlg::OnApply()
{
    if (ReadFields() && m_Model.Apply())
        m_Status->setText(Text(m_Model.Status()));
}

// Builds the controls of both axes even when the model has only one, because accept reads both.
CRangeLimitSettingsDlg::CRangeLimitSettingsDlg(RangeLimitSettingsModel& model, orbisk::UiService& ui,
                                               QWidget* parent)
    : QDialog(parent), m_Model(model), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Range Limit Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Soft Range Limits"), this);
    auto* grid = new QGridLayout(group);
    static const char* const kMinLabels[] = {"Min ", "Min"};
    static const char* const kMaxLabels[] = {"Max ", "Max"};
    for (int n = 0; n < 2; ++n) {
        const RangeLimitSettingsAxis& a = m_Model.Axes()[static_cast<size_t>(n)];
        AxisControls& c = m_Controls[static_cast<size_t>(n)];
        // Each axis takes four grid rows: the first uses 0 to 3, the second 4 to 7.
        const int row = n * 4;
        c.displacementCaption = new QLabel(Text(a.displacementCaption), group);
        c.displacementMin = new QLineEdit(group);
        c.displacementMax = new QLineEdit(group);
        c.forceCaption = new QLabel(Text(a.forceCaption), group);
        c.forceMax = new QLineEdit(group);
        c.defaultToLoadCell = new QCheckBox(QStringLiteral("Default to Load Cell"), group);
        auto* minLabel = new QLabel(QString::fromLatin1(kMinLabels[n]), group);
        auto* maxLabel = new QLabel(QString::fromLatin1(kMaxLabels[n]), group);
        auto* plusMinus = new QLabel(QStringLiteral("+ - Max"), group);
        auto* capacity = new QLabel(QStringLiteral("Capacity"), group);
        grid->addWidget(c.displacementCaption, row, 0, 1, 4);
        grid->addWidget(minLabel, row + 1, 0);
        grid->addWidget(c.displacementMin, row + 1, 1);
        grid->addWidget(maxLabel, row + 1, 2);
        grid->addWidget(c.displacementMax, row + 1, 3);
        grid->addWidget(c.forceCaption, row + 2, 0, 1, 4);
        grid->addWidget(plusMinus, row + 3, 0);
        grid->addWidget(c.forceMax, row + 3, 1);
        grid->addWidget(c.defaultToLoadCell, row + 3, 2);
        grid->addWidget(capacity, row + 3, 3);
        // Both axes share one grid, so there is no group to hide and the second axis's widgets are
        // hidden one by one. Its fields are still filled from the model below and read back
        // unchanged in meaning.
        if (n == 1 && !m_Model.TwoAxes())
            for (QWidget* w : std::initializer_list<QWidget*>{
                     c.displacementCaption, c.displacementMin, c.displacementMax, c.forceCaption, c.forceMax,
                     c.defaultToLoadCell, minLabel, maxLabel, plusMinus, capacity})
                w->setVisible(false);
        c.defaultToLoadCell->setEnabled(m_Model.ForceEditable());
        connect(c.defaultToLoadCell, &QCheckBox::clicked, this, [this, n](bool ticked) {
            RangeLimitSettingsAxis& changed = m_Model.Axes()[static_cast<size_t>(n)];
            changed.defaultToLoadCell = ticked;
            m_Model.ApplyDefaultRule(n);
            const AxisControls& shown = m_Controls[static_cast<size_t>(n)];
            // Where the force limits cannot be edited, the field keeps the value it shows.
            if (ticked && m_Model.ForceEditable())
                Show(shown.forceMax, changed.forceMax);
            shown.forceMax->setEnabled(m_Model.ForceEditable() && !ticked);
        });
        ShowAxis(n);
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so OK reaches the override below, which may refuse to close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// setChecked does not emit clicked, so the handler that locks the force field does not run here
// and the field's state is set directly.
void CRangeLimitSettingsDlg::ShowAxis(int n)
{
    const RangeLimitSettingsAxis& a = m_Model.Axes()[static_cast<size_t>(n)];
    const AxisControls& c = m_Controls[static_cast<size_t>(n)];
    Show(c.displacementMin, a.displacementMin);
    Show(c.displacementMax, a.displacementMax);
    Show(c.forceMax, a.forceMax);
    c.defaultToLoadCell->setChecked(a.defaultToLoadCell);
    c.forceMax->setEnabled(m_Model.ForceEditable() && !a.defaultToLoadCell);
}

// Closes only when every field has been read and the model accepts; each earlier return leaves the
// dialog open for correction.
void CRangeLimitSettingsDlg::accept()
{
    for (size_t n = 0; n < 2; ++n) {
        const AxisControls& c = m_Controls[n];
        RangeLimitSettingsAxis& a = m_Model.Axes()[n];
        if (!controls::ReadNumberField(*c.displacementMin, a.displacementMin, m_Ui) ||
            !controls::ReadNumberField(*c.displacementMax, a.displacementMax, m_Ui) ||
            !controls::ReadNumberField(*c.forceMax, a.forceMax, m_Ui))
            return;
        a.defaultToLoadCell = c.defaultToLoadCell->isChecked();
    }
    if (m_Model.Accept())
        QDialog::accept();
}

} // namespace brascot
