/*
 * Edits the drawing settings of the tracking overlay through widgets and colour members that hold
 * working values. The constructor fills them from the settings object, and nothing flows back
 * until ApplyAndSave copies them all and hands the settings to the profile writer. Apply and OK
 * share that method, but only Apply runs the owner's callback. Settings and profile are held by
 * reference, so both must outlive the dialog.
 */
#include "review/ui/tracking_display_settings_dlg.h"

#include "controls/color_button.h"
#include "display/image_view_settings.h"
#include "orbisk-qt/image_painter.h"
#include "review/overlay_settings_profile.h"
#include "review/ui/settings_fields.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace review {

namespace {

// One "ID Numbers" group: Show, the text size and its colour.
QGroupBox* IdNumbers(QWidget* parent, QCheckBox* show, QSpinBox* size, QWidget* colour)
{
    // Widgets that come in with another parent move under the group here, because adding a widget
    // to an installed layout reparents it to the layout's widget.
    auto* group = new QGroupBox("ID Numbers", parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(show, 0, 0, 1, 2);
    grid->addWidget(new QLabel("Font Size (pt)", parent), 1, 0);
    grid->addWidget(size, 1, 1);
    grid->addWidget(colour, 1, 2);
    return group;
}

} // namespace

CTrackingDisplaySettingsDlg::CTrackingDisplaySettingsDlg(orbisk::CImageViewSettings& settings,
                                                         orbisk::SettingsStore& profile, QWidget* parent,
                                                         const QString& pointSizeLabel)
    : QDialog(parent), m_Settings(settings), m_Profile(profile), m_ChooseColor(StandardColorDialog(this)),
      m_LineColor(orbisk::ToQColor(settings.m_LineColor)),
      m_VertexColor(orbisk::ToQColor(settings.m_VertexColor)),
      m_NodeTextColor(orbisk::ToQColor(settings.m_NodeTextColor)),
      m_PolygonTextColor(orbisk::ToQColor(settings.m_PolygonTextColor)),
      m_VertexRadius(WholeNumber(settings.m_nVertexRadius, this)),
      m_NodeTextSize(WholeNumber(settings.m_NodeTextPointSize, this)),
      m_ShowNodeIds(Check("Show", settings.m_displayNodeIDs, this)),
      m_LineWidth(WholeNumber(settings.m_nLineWidth, this)),
      m_PolygonTextSize(WholeNumber(settings.m_PolygonTextPointSize, this)),
      m_ShowPolygonIds(Check("Show", settings.m_displayPolygonIDs, this))
{
    setWindowTitle("Tracking Display Settings");

    auto* points = new QGroupBox("Points", this);
    auto* pointsGrid = new QGridLayout(points);
    // Only the wording varies with pointSizeLabel. The number is stored in m_nVertexRadius as
    // typed, so a 9 entered under either label is stored as 9.
    pointsGrid->addWidget(new QLabel(pointSizeLabel, this), 0, 0);
    pointsGrid->addWidget(m_VertexRadius, 0, 1);
    pointsGrid->addWidget(ColorChoiceButton(this, m_VertexColor, m_ChooseColor), 0, 2);
    pointsGrid->addWidget(IdNumbers(this, m_ShowNodeIds, m_NodeTextSize,
                                    ColorChoiceButton(this, m_NodeTextColor, m_ChooseColor)),
                          1, 0, 1, 3);

    auto* lines = new QGroupBox("Grid Lines", this);
    auto* linesGrid = new QGridLayout(lines);
    linesGrid->addWidget(new QLabel("Width (pixels)", this), 0, 0);
    linesGrid->addWidget(m_LineWidth, 0, 1);
    linesGrid->addWidget(ColorChoiceButton(this, m_LineColor, m_ChooseColor), 0, 2);
    linesGrid->addWidget(IdNumbers(this, m_ShowPolygonIds, m_PolygonTextSize,
                                   ColorChoiceButton(this, m_PolygonTextColor, m_ChooseColor)),
                         1, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with ApplyRole emits neither accepted nor rejected, so its click is connected
    // separately and the dialog stays open after it.
    QPushButton* apply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTrackingDisplaySettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTrackingDisplaySettingsDlg::reject);
    connect(apply, &QPushButton::clicked, this, [this] {
        ApplyAndSave();
        // An empty std::function throws when called, and the owner may not have set a callback.
        if (m_Applied)
            m_Applied();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(points);
    layout->addWidget(lines);
    layout->addWidget(buttons);
}

void CTrackingDisplaySettingsDlg::ApplyAndSave()
{
    // The settings object has to be complete before the last line, because the profile writer is
    // given that object and not the widgets.
    m_Settings.m_NodeTextPointSize = m_NodeTextSize->value();
    m_Settings.m_PolygonTextPointSize = m_PolygonTextSize->value();
    m_Settings.m_nLineWidth = m_LineWidth->value();
    m_Settings.m_nVertexRadius = m_VertexRadius->value();
    // Colours come from the QColor members, not from a widget. ToColorRef reverses the ToQColor
    // conversion of the constructor, and the cast matches the signed integer the settings keep.
    m_Settings.m_LineColor = static_cast<int32_t>(orbisk::ToColorRef(m_LineColor));
    m_Settings.m_VertexColor = static_cast<int32_t>(orbisk::ToColorRef(m_VertexColor));
    m_Settings.m_NodeTextColor = static_cast<int32_t>(orbisk::ToColorRef(m_NodeTextColor));
    m_Settings.m_PolygonTextColor = static_cast<int32_t>(orbisk::ToColorRef(m_PolygonTextColor));
    m_Settings.m_displayNodeIDs = m_ShowNodeIds->isChecked();
    m_Settings.m_displayPolygonIDs = m_ShowPolygonIds->isChecked();
    WriteTrackingDisplaySettings(m_Settings, m_Profile);
}

// OK arrives here. Values are stored before QDialog::accept reports the result, so code reacting
// to acceptance already finds them in the settings. The m_Applied callback is not run on this
// path: an owner that needs a redraw after OK must act on the result itself.
void CTrackingDisplaySettingsDlg::accept()
{
    ApplyAndSave();
    QDialog::accept();
}

} // namespace review
