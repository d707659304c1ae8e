/*
 * Two dialogs that pass entered numbers to models held by reference. CustomPositionDlg sends one
 * size at a time, disables its Set buttons while the model is busy, and can refuse to close until
 * the controller call is over. CCalRangeValuesDlg gathers four limits and hands them over
 * together. In both, a field that ReadNumberField turns down ends the action before the model is
 * called.
 */
#include "brascot/ui/position_calibration_dialogs.h"

#include "brascot/core/cal_range_values.h"
#include "brascot/core/custom_position_model.h"
#include "controls/number_field.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {

// The flag alone picks the form. In the single form m_Captions stays null, as do the second
// entries of the other arrays, so the accessors return null for them.
CustomPositionDlg::CustomPositionDlg(CustomPositionModel& model, bool secondGeneration, orbisk::UiService& ui,
                                     QWidget* parent)
    : QDialog(parent), m_Model(model), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Custom Position Calibration"));
    auto* layout = new QVBoxLayout(this);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    // reject leads to done() below, so this button goes through the same busy check as closing the
    // window. The result is Rejected even after sizes were set.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    if (!secondGeneration) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Set the Current Position to:"), this));
        m_Sizes[0] = new QLineEdit(controls::NumberFieldText(0.0), this);
        row->addWidget(m_Sizes[0]);
        m_Units[0] = new QLabel(QStringLiteral("(mm)"), this);
        row->addWidget(m_Units[0]);
        layout->addLayout(row);
        m_Set[0] = new QPushButton(QStringLiteral("Set"), this);
        // Return in the size field then sets the position instead of closing the dialog.
        m_Set[0]->setDefault(true);
        connect(m_Set[0], &QPushButton::clicked, this, [this] { Set(0); });
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_Set[0]);
        buttons->addWidget(done);
        layout->addLayout(buttons);
        return;
    }
    const char* const groupTitles[2] = {"X Size", "Y Size"};
    // Groups() must not be above 2, the size of the title and widget arrays.
    for (int n = 0; n < m_Model.Groups(); ++n) {
        const auto i = static_cast<size_t>(n);
        auto* group = new QGroupBox(QString::fromLatin1(groupTitles[i]), this);
        auto* grid = new QGridLayout(group);
        m_Captions[i] = new QLabel(QString::fromStdString(m_Model.Caption(n)), group);
        grid->addWidget(m_Captions[i], 0, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Set the Current Size to:"), group), 1, 0);
        m_Sizes[i] = new QLineEdit(controls::NumberFieldText(0.0), group);
        grid->addWidget(m_Sizes[i], 1, 1);
        m_Units[i] = new QLabel(QString::fromStdString(m_Model.Unit(n)), group);
        grid->addWidget(m_Units[i], 1, 2);
        m_Set[i] = new QPushButton(QStringLiteral("Set"), group);
        grid->addWidget(m_Set[i], 1, 3);
        // n is captured by value, since the loop variable is gone when the button is clicked.
        connect(m_Set[i], &QPushButton::clicked, this, [this, n] { Set(n); });
        layout->addWidget(group);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);
}

void CustomPositionDlg::Set(int group)
{
    double size = 0.0;
    // The busy test stands first, so a second request neither reads the field nor shows a message
    // about it.
    if (m_Model.IsBusy() || !controls::ReadNumberField(*m_Sizes[static_cast<size_t>(group)], size, m_Ui))
        return;
    // Disables the buttons before the call: a callback that ran inside Set would otherwise enable
    // them too early and they would stay disabled.
    ShowBusy(true);
    // The callback may come after the dialog is destroyed; the QPointer is null by then and the
    // callback does nothing.
    QPointer<CustomPositionDlg> self(this);
    m_Model.Set(group, size, [self](bool) {
        if (self)
            self->ShowBusy(false);
    });
    // Covers a call that is already over when Set returns, whether or not the callback ran.
    // Enabling the buttons twice changes nothing.
    if (!m_Model.IsBusy())
        ShowBusy(false);
}

void CustomPositionDlg::ShowBusy(bool busy)
{
    for (QPushButton* button : m_Set) {
        // The second entry is null when only one group was built.
        if (button != nullptr)
            button->setEnabled(!busy);
    }
}

// accept, reject and the window's close button all end here, so this one override guards each way
// out. When Close() returns false the dialog stays open and has to be closed again later.
void CustomPositionDlg::done(int result)
{
    // The controller call under way returns first; one still waiting for the
    // loop's hold is dropped, which releases the loop.
    if (m_Model.IsBusy() && !m_Model.Close())
        return;
    QDialog::done(result);
}

CCalRangeValuesDlg::CCalRangeValuesDlg(CalRangeValues& values, orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Values(values), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Enter Calibration Ranges"));
    auto* layout = new QVBoxLayout(this);
    const char* const titles[2] = {"X Axis (Shear)", "Y Axis (Compression)"};
    // Only shown as text below the fields; the fields start from the model's values.
    const char* const defaults[2] = {"0-1000", "300-1000"};
    for (size_t axis = 0; axis < 2; ++axis) {
        auto* group = new QGroupBox(QString::fromLatin1(titles[axis]), this);
        auto* form = new QFormLayout(group);
        for (size_t k = 0; k < 2; ++k) {
            // Gives the order XMin, XMax, YMin, YMax: axis 1 with k 0 is index 2, the Y minimum.
            const size_t i = axis * 2 + k;
            m_Fields[i] = new QLineEdit(controls::NumberFieldText(m_Values.Values()[i]), group);
            form->addRow(k == 0 ? QStringLiteral("Minimum") : QStringLiteral("Maximum"), m_Fields[i]);
        }
        form->addRow(new QLabel(QString::fromLatin1(defaults[axis]), group));
        layout->addWidget(group);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CCalRangeValuesDlg::accept()
{
    // A local array keeps the model untouched until all fields are read: if the third fails, the
    // first two are dropped.
    std::array<double, 4> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        if (!controls::ReadNumberField(*m_Fields[i], values[i], m_Ui))
            return;
    }
    // The model needs the four values at once to compare each minimum with its maximum; on false
    // the dialog stays open.
    if (m_Values.Accept(values, m_Ui))
        QDialog::accept();
}

} // namespace brascot
