/*
 * Edits the appearance, position and range of the data graph through controls filled once, in the
 * constructor. The colour buttons change colour members of the dialog, while the other values stay
 * in their widgets until ApplyToSettings() gathers everything, updates the shared settings object
 * and saves it. Apply and OK both run that step and then the owner's callback, so the callback
 * finds the new values in place. The settings and the profile are held by reference and must
 * outlive the dialog.
 */
#include "review/ui/data_overlay_dlg.h"

#include "controls/color_button.h"
#include "display/image_view_settings.h"
#include "orbisk-qt/image_painter.h"
#include "review/ui/colour_choice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace review {

namespace {

// The range has to be set before the value: a new QSpinBox stops at 99, so a stored 400 would be
// cut to 99. A stored value outside the range is clamped here, and the clamped number is what the
// next apply saves.
QSpinBox* NumberBox(int value, int minimum, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, 100000);
    box->setValue(value);
    return box;
}

QCheckBox* CheckBox(const QString& caption, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setChecked(checked);
    return box;
}

} // namespace

// Copies the current settings into controls and colour members, so later edits do not touch the
// settings until they are applied. The widgets belong to Qt's parent tree and need no deletion
// here.
CDataOverlayDlg::CDataOverlayDlg(orbisk::CImageViewSettings& settings, orbisk::SettingsStore& profile,
                                 int axisCount, QWidget* parent)
    : QDialog(parent), m_Settings(settings), m_Profile(profile), m_ChooseColor(StandardColorDialog(this)),
      m_FirstColor(orbisk::ToQColor(settings.m_GraphDataColor1)),
      m_SecondColor(orbisk::ToQColor(settings.m_GraphDataColor2)),
      m_BackgroundColor(orbisk::ToQColor(settings.m_GraphBackgroundColor)),
      m_BorderColor(orbisk::ToQColor(settings.m_GraphBorderColor)),
      m_FirstGroup(new QGroupBox("X Data", this)), m_SecondGroup(new QGroupBox("Y Data", this)),
      m_ShowFirst(CheckBox("Show", settings.m_GraphShowX, this)),
      m_ShowSecond(CheckBox("Show", settings.m_GraphShowY, this)),
      m_Width1(NumberBox(settings.m_GraphWidth1, 0, this)),
      m_Width2(NumberBox(settings.m_GraphWidth2, 0, this)),
      m_SizeX(NumberBox(settings.m_GraphSizeX, 1, this)), m_SizeY(NumberBox(settings.m_GraphSizeY, 1, this)),
      m_LocX(NumberBox(settings.m_GraphLocX, 0, this)), m_LocY(NumberBox(settings.m_GraphLocY, 0, this)),
      m_CurrentSet(new QRadioButton("Current Set", this)),
      m_CurrentCycle(new QRadioButton("Current Cycle", this)),
      m_SolidBackground(CheckBox("Show Solid Background", settings.m_GraphSolidBackground, this)),
      m_Border(CheckBox("Show Border", settings.m_GraphBorder, this)), m_Apply(new QPushButton("Apply", this))
{
    setWindowTitle("Data Output Settings");
    setModal(false);
    (settings.m_graphRangeType == 1 ? m_CurrentCycle : m_CurrentSet)->setChecked(true);

    // Fills one series group. The colour is taken by reference because the button must change the
    // dialog's own member; with a copy, ApplyToSettings() would store the old colour. Adding the
    // widgets to the group's layout also makes them its children, so hiding the group hides them
    // too.
    const auto series = [this](QGroupBox* group, QCheckBox* show, QColor& colour, QSpinBox* width) {
        auto* layout = new QGridLayout(group);
        layout->addWidget(show, 0, 0);
        layout->addWidget(ColorChoiceButton(this, colour, m_ChooseColor), 0, 1);
        layout->addWidget(new QLabel("Line Width (pixels)", group), 1, 0);
        layout->addWidget(width, 1, 1);
    };
    series(m_FirstGroup, m_ShowFirst, m_FirstColor, m_Width1);
    series(m_SecondGroup, m_ShowSecond, m_SecondColor, m_Width2);

    auto* size = new QGroupBox("Size (Pixels)", this);
    auto* sizeLayout = new QFormLayout(size);
    sizeLayout->addRow("Width", m_SizeX);
    sizeLayout->addRow("Height", m_SizeY);
    auto* location = new QGroupBox("Location (Pixels)", this);
    auto* locationLayout = new QFormLayout(location);
    locationLayout->addRow("Left", m_LocX);
    locationLayout->addRow("Top", m_LocY);
    auto* range = new QGroupBox("Range", this);
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(m_CurrentSet);
    rangeLayout->addWidget(m_CurrentCycle);

    auto* look = new QGridLayout;
    look->addWidget(m_SolidBackground, 0, 0);
    look->addWidget(ColorChoiceButton(this, m_BackgroundColor, m_ChooseColor), 0, 1);
    look->addWidget(m_Border, 1, 0);
    // This button is kept in a member because BorderColorButton() exposes it; the member is null
    // until this point.
    m_BorderColorButton = ColorChoiceButton(this, m_BorderColor, m_ChooseColor);
    look->addWidget(m_BorderColorButton, 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with ApplyRole triggers neither accepted nor rejected, so it needs its own
    // connection below.
    buttons->addButton(m_Apply, QDialogButtonBox::ApplyRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataOverlayDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataOverlayDlg::reject);
    connect(m_Apply, &QPushButton::clicked, this, [this] {
        // Store first, notify second: the owner redraws from the settings. Without a callback the
        // values are still stored.
        ApplyToSettings();
        if (m_Applied)
            m_Applied();
    });

    auto* grid = new QGridLayout;
    grid->addWidget(m_FirstGroup, 0, 0);
    grid->addWidget(m_SecondGroup, 0, 1);
    grid->addWidget(size, 1, 0);
    grid->addWidget(location, 1, 1);
    grid->addWidget(range, 2, 0);
    grid->addLayout(look, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Only a count of exactly 1 hides the second series; any other count keeps both.
    if (axisCount == 1) {
        // One force: the first series alone, always shown.
        m_SecondGroup->hide();
        m_ShowFirst->hide();
        // Hidden check boxes are still read by ApplyToSettings(), so their states are forced here.
        // Whatever the settings said before, applying then stores the first series as shown and
        // the second as not shown.
        m_ShowFirst->setChecked(true);
        m_ShowSecond->setChecked(false);
        m_FirstGroup->setTitle("Appearance");
    }
}

// Stores and saves without calling the owner's callback; that is left to the Apply handler and
// accept(). Colours are packed with red in the lowest byte, so QColor(1, 2, 3) is stored as
// 0x030201.
void CDataOverlayDlg::ApplyToSettings()
{
    m_Settings.m_GraphSizeX = m_SizeX->value();
    m_Settings.m_GraphSizeY = m_SizeY->value();
    m_Settings.m_GraphLocX = m_LocX->value();
    m_Settings.m_GraphLocY = m_LocY->value();
    m_Settings.m_GraphDataColor1 = static_cast<int32_t>(orbisk::ToColorRef(m_FirstColor));
    m_Settings.m_GraphWidth2 = m_Width2->value();
    m_Settings.m_GraphDataColor2 = static_cast<int32_t>(orbisk::ToColorRef(m_SecondColor));
    m_Settings.m_GraphWidth1 = m_Width1->value();
    m_Settings.m_GraphSolidBackground = m_SolidBackground->isChecked();
    m_Settings.m_GraphBackgroundColor = static_cast<int32_t>(orbisk::ToColorRef(m_BackgroundColor));
    m_Settings.m_GraphShowX = m_ShowFirst->isChecked();
    m_Settings.m_GraphShowY = m_ShowSecond->isChecked();
    // A stored range type other than 1 was opened as "Current Set", so it is written back as 0.
    m_Settings.m_graphRangeType = m_CurrentCycle->isChecked() ? 1 : 0;
    m_Settings.m_GraphBorder = m_Border->isChecked();
    m_Settings.m_GraphBorderColor = static_cast<int32_t>(orbisk::ToColorRef(m_BorderColor));
    // Must stay last, so that the profile receives the values assigned above.
    m_Settings.WriteGraph(m_Profile);
}

// Does the same as Apply and then closes. The dialog is hidden, not deleted, and its controls are
// not reloaded from the settings if it is shown again.
void CDataOverlayDlg::accept()
{
    ApplyToSettings();
    if (m_Applied)
        m_Applied();
    QDialog::accept();
}

} // namespace review
