/*
 * Lets the user edit how strains are shown, on a copy held by the widgets until Apply. The
 * constructor fills the fields from the document's display settings, and the Build functions
 * arrange them in groups. Apply warns about a missing reference image, stores the fields through
 * SaveSettings, works out the automatic contour range if asked, and redraws the views. OK does the
 * same and closes, while Cancel just closes, since nothing has been written before an Apply.
 */
#include "review/ui/strain_settings_dlg.h"

#include "controls/color_button.h"
#include "controls/range_slider.h"
#include "controls/scrolled_page.h"
#include "display/image_view_settings.h"
#include "orbisk-qt/image_painter.h"
#include "platform/ui_service.h"
#include "review/overlay_settings_profile.h"
#include "review/review_document.h"
#include "review/strain_overlay.h"
#include "review/ui/reference_image_box.h"
#include "review/ui/settings_fields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace review {

namespace {

// The ends of the wavelength slider. The spectrum picture above it is drawn for the same band, so
// the two must change together.
constexpr double kShortestWavelength = 380.0;
constexpr double kLongestWavelength = 750.0;

QDoubleSpinBox* RealNumber(double value, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    // Range and decimals are set before the value: a new box runs from 0 to 99.99 with two
    // decimals and would turn -30 into 0 and 1.234 into 1.23.
    box->setRange(-1e6, 1e6);
    box->setDecimals(3);
    box->setValue(value);
    return box;
}

// The colours of the visible band from 380 to 750 nm, 260 x 20 at 96 dots per inch.
QLabel* SpectrumPicture(QWidget* parent)
{
    // Scaled to the parent's resolution: at 144 dots per inch the picture becomes 390 x 30 pixels.
    const int width = static_cast<int>(260.0f * static_cast<float>(parent->logicalDpiX()) / 96.0f);
    const int height = static_cast<int>(20.0f * static_cast<float>(parent->logicalDpiY()) / 96.0f);
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, width, 0);
    const QColor stops[] = {QColor(97, 0, 97),   QColor(0, 0, 255),   QColor(0, 255, 255), QColor(0, 255, 0),
                            QColor(255, 255, 0), QColor(255, 127, 0), QColor(255, 0, 0),   QColor(128, 0, 0)};
    const int count = static_cast<int>(std::size(stops));
    // Spreads the eight colours evenly with both ends included: green, at index 3, sits at 3/7 of
    // the width, which is about 539 nm on the band.
    for (int i = 0; i < count; ++i)
        gradient.setColorAt(static_cast<double>(i) / (count - 1), stops[i]);
    painter.fillRect(pixmap.rect(), gradient);
    // Painting ends before the pixmap is handed to the label, so the label takes a finished
    // picture.
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

} // namespace

// Fields are created here with their current values and with the dialog as parent, which owns
// them; the Build functions below find them ready and need to run after this list. The two colours
// are plain members without a field to read back.
CStrainSettingsDlg::CStrainSettingsDlg(ReviewDocument& document, orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Document(document), m_Ui(ui), m_ChooseColor(StandardColorDialog(this)),
      m_LineColor(orbisk::ToQColor(document.GetDisplaySettings().m_polyDataLineColor)),
      m_TextColor(orbisk::ToQColor(document.GetDisplaySettings().m_polyDataTextColor)),
      m_ReferenceBox(new ReferenceImageBox(document, this)), m_TextType(new QComboBox(this)),
      m_Average(new QButtonGroup(this)),
      m_ShowGrid(Check("Show Points (Grids)", document.GetDisplaySettings().m_polyDataShowGrid, this)),
      m_ShowContour(Check("Show", document.GetDisplaySettings().m_polyDataShowContour, this)),
      m_Band(new controls::CRangeSlider(this)),
      m_Auto(Check("Auto", document.GetDisplaySettings().m_ContourAutoMinMax, this)),
      m_Min(RealNumber(document.GetDisplaySettings().m_ContourValMin, this)),
      m_Max(RealNumber(document.GetDisplaySettings().m_ContourValMax, this)),
      m_ShowEllipses(Check("Show", document.GetDisplaySettings().m_polyDataShowCircles, this)),
      m_Scale(RealNumber(document.GetDisplaySettings().m_polyDataScaleFactor, this)),
      m_LineWidth(WholeNumber(document.GetDisplaySettings().m_polyDataLineWidth, this)),
      m_ShowText(Check("Show", document.GetDisplaySettings().m_polyDataShowText, this)),
      m_TextSize(WholeNumber(document.GetDisplaySettings().m_polyDataTextPointSize, this))
{
    setWindowTitle("Tracking Strain Settings");
    setModal(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* apply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
    // Enter triggers Apply, so values can be tried out with the dialog still open.
    apply->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CStrainSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CStrainSettingsDlg::reject);
    // A button with the apply role emits neither accepted nor rejected from the box, so it is
    // connected by itself.
    connect(apply, &QPushButton::clicked, this, &CStrainSettingsDlg::Apply);

    // On a screen lower than the groups they scroll; the buttons stay in view below them.
    auto* layout = new QVBoxLayout(controls::MakeScrolledPage(*this));
    layout->addWidget(m_ReferenceBox);
    layout->addWidget(BuildOptions());
    layout->addWidget(BuildContour());
    layout->addWidget(BuildEllipses());
    layout->addWidget(BuildText());
    const QMargins margins = layout->contentsMargins();
    // The buttons lie outside the scrolled page, so they borrow its side and bottom margins to
    // line up with the groups.
    buttons->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    // This is the layout of the dialog itself, in place since MakeScrolledPage ran, not the local
    // one inside the scrolled page.
    this->layout()->addWidget(buttons);

    // The check box signals changes only, so the state it was created with has to be applied once
    // by hand.
    EnableRange();
}

QWidget* CStrainSettingsDlg::BuildOptions()
{
    const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    // The position in this list is the number stored as m_polyDataTextType, 0 for (E1) up to 5 for
    // (R), so the order must not change. The items come first, as an empty box has no index to
    // select.
    m_TextType->addItems({"(E1)", "(E2)", "(E1/E2)", "(Ex)", "(Ey)", "(R)"});
    m_TextType->setCurrentIndex(settings.m_polyDataTextType);
    auto* four = new QRadioButton("4 Point Average", this);
    auto* sixteen = new QRadioButton("16 Point Average", this);
    // SaveSettings tells the buttons apart by these ids: 1 stands for the 16 point average.
    m_Average->addButton(four, 0);
    m_Average->addButton(sixteen, 1);
    (settings.m_polyDataUseNeighAvg ? sixteen : four)->setChecked(true);

    auto* group = new QGroupBox("Options", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_TextType, 0, 0);
    grid->addWidget(four, 0, 1);
    grid->addWidget(sixteen, 1, 1);
    grid->addWidget(m_ShowGrid, 1, 0);
    grid->addWidget(new QLabel("E1,E2 = Principal Strains", this), 2, 0, 1, 2);
    grid->addWidget(new QLabel("Ex,Ey = Coordinate Strains", this), 3, 0, 1, 2);
    grid->addWidget(new QLabel("R = Principal Angle (Deg)", this), 4, 0, 1, 2);
    return group;
}

QWidget* CStrainSettingsDlg::BuildContour()
{
    const orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    m_Band->SetMinMax(kShortestWavelength, kLongestWavelength);
    m_Band->SetRange(settings.m_ContourWavelengthMin, settings.m_ContourWavelengthMax);
    // toggled also fires when code changes the box, not just on a click, so the two limits follow
    // in both cases.
    connect(m_Auto, &QCheckBox::toggled, this, &CStrainSettingsDlg::EnableRange);

    auto* group = new QGroupBox("Color Grid By Strain Values", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_ShowContour, 0, 0);
    grid->addWidget(m_Auto, 0, 1);
    // Picture and slider span the same four columns, which places the slider along the colours it
    // selects from.
    grid->addWidget(SpectrumPicture(this), 1, 0, 1, 4);
    grid->addWidget(m_Band, 2, 0, 1, 4);
    grid->addWidget(new QLabel("Min", this), 3, 0);
    grid->addWidget(m_Min, 3, 1);
    grid->addWidget(new QLabel("Max", this), 3, 2);
    grid->addWidget(m_Max, 3, 3);
    return group;
}

QWidget* CStrainSettingsDlg::BuildEllipses()
{
    auto* group = new QGroupBox("Strain Ellipses", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_ShowEllipses, 0, 0);
    grid->addWidget(new QLabel("Scale Factor ", this), 1, 0);
    grid->addWidget(m_Scale, 1, 1);
    grid->addWidget(new QLabel("Line Width (pixels)", this), 2, 0);
    grid->addWidget(m_LineWidth, 2, 1);
    // The button gets the member that SaveSettings reads later, so the colour needs no field of
    // its own there.
    grid->addWidget(ColorChoiceButton(this, m_LineColor, m_ChooseColor), 2, 2);
    return group;
}

QWidget* CStrainSettingsDlg::BuildText()
{
    auto* group = new QGroupBox("Text (% Strain)", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_ShowText, 0, 0);
    grid->addWidget(new QLabel("Font Size (pt) ", this), 1, 0);
    grid->addWidget(m_TextSize, 1, 1);
    grid->addWidget(ColorChoiceButton(this, m_TextColor, m_ChooseColor), 1, 2);
    return group;
}

void CStrainSettingsDlg::EnableRange()
{
    // Disabled limits keep their values and still show the range that Apply works out.
    m_Min->setEnabled(!m_Auto->isChecked());
    m_Max->setEnabled(!m_Auto->isChecked());
}

// Copies the fields into the document's live settings and from there into the profile. It does not
// redraw; Apply does that when the contour range is settled too.
void CStrainSettingsDlg::SaveSettings()
{
    orbisk::CImageViewSettings& s = m_Document.GetDisplaySettings();
    // The dialog edits the scale and the contour limits in single precision.
    s.m_polyDataScaleFactor = static_cast<float>(m_Scale->value());
    s.m_polyDataLineColor = static_cast<int32_t>(orbisk::ToColorRef(m_LineColor));
    s.m_polyDataTextColor = static_cast<int32_t>(orbisk::ToColorRef(m_TextColor));
    s.m_polyDataLineWidth = m_LineWidth->value();
    s.m_polyDataTextPointSize = m_TextSize->value();
    s.m_polyDataShowGrid = m_ShowGrid->isChecked();
    s.m_polyDataShowText = m_ShowText->isChecked();
    s.m_polyDataTextType = m_TextType->currentIndex();
    s.m_polyDataShowCircles = m_ShowEllipses->isChecked();
    // One of the two buttons was checked when the group was built, so the id is 0 or 1 here.
    s.m_polyDataUseNeighAvg = m_Average->checkedId() == 1;
    s.m_ContourWavelengthMin = m_Band->Left();
    s.m_ContourWavelengthMax = m_Band->Right();
    s.m_polyDataShowContour = m_ShowContour->isChecked();
    s.m_ContourAutoMinMax = m_Auto->isChecked();
    s.m_ContourValMax = static_cast<float>(m_Max->value());
    s.m_ContourValMin = static_cast<float>(m_Min->value());
    m_Document.SetReferenceImage(m_ReferenceBox->Pending());
    // Writes from s, so it has to follow the assignments above.
    WriteStrainSettings(s, m_Document.GetProfile());
}

// The order matters: the fields are saved first because the range depends on the strain type just
// chosen, and the redraw comes last so that the views show the new range. A missing reference
// image is reported but stops nothing.
void CStrainSettingsDlg::Apply()
{
    m_ReferenceBox->WarnWhenMissing(m_Ui);
    SaveSettings();
    orbisk::CImageViewSettings& settings = m_Document.GetDisplaySettings();
    if (settings.m_ContourAutoMinMax) {
        objectdata& structure = m_Document.GetStructure();
        m_Document.CalcStrains(structure);
        ApplyAutomaticContourRange(structure, settings);
        // Shows the computed range in the disabled fields. The next SaveSettings reads it back
        // from there, and if Auto is switched off the user goes on from these numbers.
        m_Min->setValue(settings.m_ContourValMin);
        m_Max->setValue(settings.m_ContourValMax);
    }
    m_Document.UpdateAllViews();
}

void CStrainSettingsDlg::accept()
{
    // Stores before closing; the dialog closes even when a missing reference image has been
    // reported.
    Apply();
    QDialog::accept();
}

} // namespace review
