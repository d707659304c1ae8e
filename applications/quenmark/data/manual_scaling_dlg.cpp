/*
 * Shows the ranges and tick intervals of both axes as texts with check boxes for the automatic
 * ones, and turns them back into a settings record on OK. MakeScalingForm supplies the opening
 * contents, signal handlers set up in the constructor keep boxes and texts consistent, and
 * accept() gathers the widgets into a ScalingForm for ValidateScaling. m_Settings is both the
 * starting record and the result, and it is replaced only after a successful validation, so Cancel
 * leaves it as it was passed in.
 */
#include "quenmark/data/manual_scaling_dlg.h"

#include "platform/ui_service.h"
#include "quenmark/core/graph_settings_forms.h"
#include "quenmark/data/data_look.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace quenmark {

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ManualScalingDlg::ManualScalingDlg(const GraphScalingSettings& settings, orbisk::UiService& ui,
                                   QWidget* parent)
    : QDialog(parent), m_XMin(new QLineEdit(this)), m_XMax(new QLineEdit(this)), m_YMin(new QLineEdit(this)),
      m_YMax(new QLineEdit(this)), m_XTick(new QLineEdit(this)), m_YTick(new QLineEdit(this)),
      m_AutoscaleX(new QCheckBox(this)), m_AutoscaleY(new QCheckBox(this)), m_AutoTicksX(new QCheckBox(this)),
      m_AutoTicksY(new QCheckBox(this)), m_Settings(settings), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Graph Scaling"));
    ApplyDataLook(*this);
    auto* grid = new QGridLayout(this);
    const QStringList headings{QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                               QStringLiteral("Autoscale"), QStringLiteral("Tick Intervals"),
                               QStringLiteral("Autoticks")};
    // Column 0 is left to the axis names, so heading i goes to column i + 1.
    for (int i = 0; i < headings.size(); ++i)
        grid->addWidget(new QLabel(headings[i], this), 0, i + 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("X Axis"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Y Axis"), this), 2, 0);
    // Both lists must follow the order of the headings: entry 2, the autoscale box, lands in
    // column 3 under "Autoscale".
    const QList<QWidget*> xRow{m_XMin, m_XMax, m_AutoscaleX, m_XTick, m_AutoTicksX};
    const QList<QWidget*> yRow{m_YMin, m_YMax, m_AutoscaleY, m_YTick, m_AutoTicksY};
    for (int i = 0; i < xRow.size(); ++i) {
        grid->addWidget(xRow[i], 1, i + 1, Qt::AlignCenter);
        grid->addWidget(yRow[i], 2, i + 1, Qt::AlignCenter);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 3, 0, 1, 6);
    connect(buttons, &QDialogButtonBox::accepted, this, &ManualScalingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ManualScalingDlg::reject);

    const ScalingForm form = MakeScalingForm(m_Settings);
    m_XMin->setText(Text(form.xMin));
    m_XMax->setText(Text(form.xMax));
    m_YMin->setText(Text(form.yMin));
    m_YMax->setText(Text(form.yMax));
    m_XTick->setText(Text(form.xTick));
    m_YTick->setText(Text(form.yTick));
    m_AutoscaleX->setChecked(form.autoscaleX);
    m_AutoscaleY->setChecked(form.autoscaleY);
    m_AutoTicksX->setChecked(form.autoTicksX);
    m_AutoTicksY->setChecked(form.autoTicksY);

    // Ticking a box shows the automatic values; typing clears the matching box.
    auto fillOnTick = [this](QCheckBox* box, std::vector<std::pair<QLineEdit*, const double*>> fields) {
        // The handler uses clicked because setChecked from code does not emit it. It copies the
        // list of fields, as it outlives the constructor; the pointers in the list lead to members
        // of m_Settings, which live as long as the dialog.
        connect(box, &QCheckBox::clicked, this, [fields](bool ticked) {
            if (ticked)
                for (const auto& [edit, value] : fields)
                    edit->setText(Text(ScalingAutoText(*value)));
        });
        // textEdited comes from typing but not from setText, so refilling the texts after a tick
        // does not clear the box again.
        for (const auto& field : fields)
            connect(field.first, &QLineEdit::textEdited, box, [box] { box->setChecked(false); });
    };
    // One box governs both bounds of its axis: editing either the minimum or the maximum turns
    // autoscale off for the two. Tick intervals have their own boxes and are not affected.
    fillOnTick(m_AutoscaleX, {{m_XMin, &m_Settings.autoXMin}, {m_XMax, &m_Settings.autoXMax}});
    fillOnTick(m_AutoscaleY, {{m_YMin, &m_Settings.autoYMin}, {m_YMax, &m_Settings.autoYMax}});
    fillOnTick(m_AutoTicksX, {{m_XTick, &m_Settings.autoXTick}});
    fillOnTick(m_AutoTicksY, {{m_YTick, &m_Settings.autoYTick}});
}

void ManualScalingDlg::accept()
{
    ScalingForm form;
    form.xMin = m_XMin->text().toStdString();
    form.xMax = m_XMax->text().toStdString();
    form.yMin = m_YMin->text().toStdString();
    form.yMax = m_YMax->text().toStdString();
    form.xTick = m_XTick->text().toStdString();
    form.yTick = m_YTick->text().toStdString();
    form.autoscaleX = m_AutoscaleX->isChecked();
    form.autoscaleY = m_AutoscaleY->isChecked();
    form.autoTicksX = m_AutoTicksX->isChecked();
    form.autoTicksY = m_AutoTicksY->isChecked();
    // Texts that belong to a ticked box need not be numbers. With Y on autoscale, "junk" as the Y
    // minimum does not block OK, while an X range from 10 to 2 with autoscale off is refused.
    const FormResult<GraphScalingSettings> result = ValidateScaling(m_Settings, form);
    if (!result.record) {
        m_Ui.MessageBox(result.message, "", orbisk::MB_OK);
        return;
    }
    // The automatic values behind the check boxes are read from m_Settings too, so it is replaced
    // as a whole and only just before closing.
    m_Settings = *result.record;
    QDialog::accept();
}

} // namespace quenmark
