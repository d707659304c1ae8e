/*
 * Edits how tracking displacements are drawn and which image they refer to. Controls and colour
 * members are loaded from the document's display settings at construction; the reference image
 * waits in its own box as a pending choice. Apply() warns if no reference is chosen, copies
 * everything into the document, saves the drawing options to the profile and then refreshes the
 * views. OK does the same and closes, so changes reach the document only through Apply().
 */
#include "review/ui/displacement_settings_dlg.h"

#include "controls/color_button.h"
#include "display/image_view_settings.h"
#include "orbisk-qt/image_painter.h"
#include "platform/number_text.h"
#include "platform/settings_store.h"
#include "platform/ui_service.h"
#include "review/review_document.h"
#include "review/ui/colour_choice.h"
#include "review/ui/reference_image_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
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

// ApplyToSettings() saves its values under this section; values already saved would no longer be
// found if it or a key were renamed.
constexpr const char* kSection = "DisplaySettings";

// Values outside 0 to 1000 are clamped on loading, and the clamped number is what Apply() saves.
QSpinBox* WholeNumber(int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, 1000);
    box->setValue(value);
    return box;
}

} // namespace

CDisplacementSettingsDlg::CDisplacementSettingsDlg(ReviewDocument& document, orbisk::UiService& ui,
                                                   QWidget* parent)
    : QDialog(parent), m_Document(document), m_Ui(ui), m_ChooseColor(StandardColorDialog(this)),
      m_LineColor(orbisk::ToQColor(document.GetDisplaySettings().m_ArrowLineColour)),
      m_HeadColor(orbisk::ToQColor(document.GetDisplaySettings().m_ArrowHeadColour)),
      m_Displacements(new QRadioButton("Displacements (Tail at Reference Location)", this)),
      m_Flow(new QRadioButton("Flow (Tail at Current Location)", this)),
      m_Vector(new QRadioButton("Vector (single line segment) (fast)", this)),
      m_Path(new QRadioButton("Path (many segments) (slow)", this)), m_Scale(new QDoubleSpinBox(this)),
      m_LineWidth(WholeNumber(document.GetDisplaySettings().m_vectorLineThickness, this)),
      m_HeadRadius(WholeNumber(document.GetDisplaySettings().m_vectorArrowRadius, this)),
      m_ShowPoints(new QCheckBox("Show Points (Grids)", this)),
      m_ReferenceBox(new ReferenceImageBox(document, this))
{
    const orbisk::CImageViewSettings& settings = document.GetDisplaySettings();
    setWindowTitle("Tracking Displacement Settings");
    setModal(false);
    // The two pairs of radios are separate choices.
    auto* kind = new QButtonGroup(this);
    // Radio buttons with a common parent exclude one another by default, and all four end up in
    // the same group box. Without these groups, choosing "Flow" would also clear the choice
    // between vector and path.
    kind->addButton(m_Displacements);
    kind->addButton(m_Flow);
    auto* form = new QButtonGroup(this);
    form->addButton(m_Vector);
    form->addButton(m_Path);

    (settings.m_displacementAsFlow ? m_Flow : m_Displacements)->setChecked(true);
    (settings.m_displacementShowPath ? m_Path : m_Vector)->setChecked(true);
    // Range and decimals come before the value, because a new QDoubleSpinBox accepts only 0 to
    // 99.99 with two decimals: -3.125 would become 0. Three decimals also round a finer stored
    // scale, so 1.23456 shows as 1.235 and is saved that way on the next apply.
    m_Scale->setRange(-1e6, 1e6);
    m_Scale->setDecimals(3);
    m_Scale->setValue(settings.m_vectorScaleFactor);
    m_ShowPoints->setChecked(settings.m_displacementShowGrid);

    auto* displayAs = new QGroupBox("Display As", this);
    auto* displayLayout = new QGridLayout(displayAs);
    displayLayout->addWidget(m_Displacements, 0, 0, 1, 2);
    // Column 1 indents the vector and path choices under "Displacements", and the scale factor
    // below sits the same way under "Flow", matching what EnableByDisplayKind() switches.
    displayLayout->addWidget(m_Vector, 1, 1);
    displayLayout->addWidget(m_Path, 2, 1);
    displayLayout->addWidget(m_Flow, 3, 0, 1, 2);
    auto* scale = new QFormLayout;
    scale->addRow("Scale Factor ", m_Scale);
    displayLayout->addLayout(scale, 4, 1);
    auto* look = new QGridLayout;
    look->addWidget(new QLabel("Line Width (pixels)", this), 0, 0);
    look->addWidget(m_LineWidth, 0, 1);
    // The button works on the colour member itself, which ApplyToSettings() later reads.
    look->addWidget(ColorChoiceButton(this, m_LineColor, m_ChooseColor), 0, 2);
    look->addWidget(new QLabel("Head Radius (pixels)", this), 1, 0);
    look->addWidget(m_HeadRadius, 1, 1);
    look->addWidget(ColorChoiceButton(this, m_HeadColor, m_ChooseColor), 1, 2);
    look->addWidget(m_ShowPoints, 2, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* apply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDisplacementSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDisplacementSettingsDlg::reject);
    connect(apply, &QPushButton::clicked, this, &CDisplacementSettingsDlg::Apply);
    // One connection is enough: the two kinds exclude each other, so this button toggles whenever
    // either is chosen.
    connect(m_Displacements, &QRadioButton::toggled, this, &CDisplacementSettingsDlg::EnableByDisplayKind);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(displayAs);
    layout->addLayout(look);
    layout->addWidget(m_ReferenceBox);
    layout->addWidget(buttons);

    // The radios were set before the connection existed, so the first enabling has to be done by
    // hand.
    EnableByDisplayKind();
}

// Vector and path apply to displacements, the scale factor to flow. Disabled controls keep their
// values, and those are still stored on Apply, so a path choice survives a switch to flow.
void CDisplacementSettingsDlg::EnableByDisplayKind()
{
    const bool flow = m_Flow->isChecked();
    m_Vector->setEnabled(!flow);
    m_Path->setEnabled(!flow);
    m_Scale->setEnabled(flow);
}

// Updates the document first, then saves from the settings instead of the controls, so the profile
// gets the scale after its conversion to float.
void CDisplacementSettingsDlg::ApplyToSettings()
{
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    // The scale is a single-precision number.
    settings.m_vectorScaleFactor = static_cast<float>(m_Scale->value());
    settings.m_ArrowLineColour = static_cast<int32_t>(orbisk::ToColorRef(m_LineColor));
    settings.m_ArrowHeadColour = static_cast<int32_t>(orbisk::ToColorRef(m_HeadColor));
    settings.m_vectorLineThickness = m_LineWidth->value();
    settings.m_vectorArrowRadius = m_HeadRadius->value();
    settings.m_displacementShowGrid = m_ShowPoints->isChecked();
    settings.m_displacementAsFlow = m_Flow->isChecked();
    settings.m_displacementShowPath = m_Path->isChecked();
    // The pending image is handed over even when none is chosen; Apply() has already told the user
    // by then. It is not among the values saved to the profile here.
    m_Document.SetReferenceImage(m_ReferenceBox->Pending());

    orbisk::SettingsStore& profile = m_Document.GetProfile();
    // Saved as text to keep the fraction, always with six decimals: 2.5 becomes "2.500000".
    profile.SetString(kSection, "m_vectorScaleFactor", orbisk::FormatC("%f", settings.m_vectorScaleFactor));
    profile.SetInt(kSection, "m_ArrowLineColour", settings.m_ArrowLineColour);
    profile.SetInt(kSection, "m_ArrowHeadColour", settings.m_ArrowHeadColour);
    profile.SetInt(kSection, "m_vectorLineThickness", settings.m_vectorLineThickness);
    profile.SetInt(kSection, "m_vectorArrowRadius", settings.m_vectorArrowRadius);
    profile.SetInt(kSection, "m_displacementShowGrid", settings.m_displacementShowGrid ? 1 : 0);
    profile.SetInt(kSection, "m_displacementAsFlow", settings.m_displacementAsFlow ? 1 : 0);
    profile.SetInt(kSection, "m_displacementShowPath", settings.m_displacementShowPath ? 1 : 0);
}

// The warning comes first but does not stop anything. The views are updated last so that they
// redraw with the new settings and reference image.
void CDisplacementSettingsDlg::Apply()
{
    m_ReferenceBox->WarnWhenMissing(m_Ui);
    ApplyToSettings();
    m_Document.UpdateAllViews();
}

void CDisplacementSettingsDlg::accept()
{
    Apply();
    QDialog::accept();
}

} // namespace review
