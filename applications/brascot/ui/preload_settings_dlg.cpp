/*
 * Builds the form from the model's Initial() values, and on OK reads them back into a fresh Fields
 * that goes to the model as a whole. Two local lambdas build the X and Y groups alike. A one-axis
 * machine gets the Y widgets too, only hidden, so accept() can read the same fields on both kinds
 * of machine.
 */
#include "brascot/ui/preload_settings_dlg.h"

#include "brascot/core/preload_settings_model.h"
#include "controls/number_field.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace brascot {

CMoveToLoadDlg::CMoveToLoadDlg(PreloadSettingsModel& model, orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Model(model), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Move to Specified Load"));
    const PreloadSettingsModel::Fields& f = m_Model.Initial();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The last three parameters are references to pointers: the call sets the members, which hold
    // no valid pointer before it.
    auto direction = [this, grid](const QString& title, int column, bool apply, double load,
                                  QCheckBox*& check, QLineEdit*& edit, QLabel*& label) {
        auto* group = new QGroupBox(title, this);
        auto* form = new QGridLayout(group);
        check = new QCheckBox(QStringLiteral("Apply"), group);
        check->setChecked(apply);
        form->addWidget(check, 0, 0, 1, 2);
        label = new QLabel(QString::fromStdString(m_Model.LoadLabel()), group);
        form->addWidget(label, 1, 0);
        edit = new QLineEdit(controls::NumberFieldText(load), group);
        form->addWidget(edit, 1, 1);
        grid->addWidget(group, 0, column);
        return group;
    };
    // Takes the Y label, which has no member; the parameter still needs a variable to bind to.
    QLabel* yLoadLabel = nullptr;
    QGroupBox* xDirection =
        direction(QStringLiteral("X Direction"), 0, f.xApply, f.xLoad, m_XApply, m_XLoad, m_LoadLabel);
    m_YDirection =
        direction(QStringLiteral("Y Direction"), 1, f.yApply, f.yLoad, m_YApply, m_YLoad, yLoadLabel);
    // Returns both widgets because the callers need different ones: X keeps the unit label for its
    // accessor, Y the group so that it can be hidden.
    auto maximum = [this, grid](int column, int32_t value, QLineEdit*& edit) {
        auto* group = new QGroupBox(QStringLiteral("Maximum Displacement"), this);
        auto* row = new QGridLayout(group);
        edit = new QLineEdit(QString::number(value), group);
        row->addWidget(edit, 0, 0);
        auto* unit = new QLabel(QString::fromStdString(m_Model.UnitLabel()), group);
        row->addWidget(unit, 0, 1);
        grid->addWidget(group, 1, column);
        return std::make_pair(group, unit);
    };
    m_UnitLabel = maximum(0, f.xMaximum, m_XMaximum).second;
    QGroupBox* yMaximum = maximum(1, f.yMaximum, m_YMaximum).first;
    auto* timeoutGroup = new QGroupBox(QStringLiteral("Timeout (S)"), this);
    auto* timeoutRow = new QGridLayout(timeoutGroup);
    m_Timeout = new QLineEdit(controls::NumberFieldText(f.timeoutS), timeoutGroup);
    timeoutRow->addWidget(m_Timeout, 0, 0);
    layout->addWidget(timeoutGroup);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (m_Model.IsOneAxis()) {
        // X alone: its load without a direction group's frame and its check box.
        m_YDirection->hide();
        yMaximum->hide();
        // A hidden check box keeps its state, so accept() still passes on the xApply value it
        // started with.
        m_XApply->hide();
        xDirection->setTitle(QString());
    }
}

void CMoveToLoadDlg::accept()
{
    PreloadSettingsModel::Fields f;
    f.xApply = m_XApply->isChecked();
    f.yApply = m_YApply->isChecked();
    // The chain stops at the first field that fails, so later fields are not read and the model is
    // not called. Hidden Y fields still hold their starting texts and are read like the others.
    if (!controls::ReadNumberField(*m_XLoad, f.xLoad, m_Ui) ||
        !controls::ReadNumberField(*m_YLoad, f.yLoad, m_Ui) ||
        !controls::ReadNumberField(*m_XMaximum, f.xMaximum, m_Ui) ||
        !controls::ReadNumberField(*m_YMaximum, f.yMaximum, m_Ui) ||
        !controls::ReadNumberField(*m_Timeout, f.timeoutS, m_Ui))
        return;
    // When the model refuses the values, the dialog stays open with the entries unchanged.
    if (m_Model.Accept(f))
        QDialog::accept();
}

} // namespace brascot
