/*
 * Builds the widgets for a specimen's shape, cross-section and gauge length and moves values
 * between them and a form that the caller owns. ShowForm attaches the form and fills the widgets;
 * until then reading and shape changes do nothing. Choosing a shape reads the widgets into the
 * form, adapts labels, visibility and picture to the shape, and writes the form back. Nothing is
 * validated here: the owner calls ReadControls and then lets the form judge the values.
 */
#include "quenmark/data/specimen_dimensions_fields.h"

#include "controls/specimen_shape_picture.h"
#include "platform/number_text.h"
#include "quenmark/core/specimen_dimensions_form.h"
#include "quenmark/core/text_helpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace quenmark {

namespace {

// The position in the list is what the form stores as its unit index, 0 for µm and 1 for mm, so
// the order of the items must match the form's.
QComboBox* UnitList(QWidget* parent)
{
    auto* units = new QComboBox(parent);
    units->addItems({QStringLiteral("µm"), QStringLiteral("mm")});
    return units;
}

// Blanks around the number are accepted. Text that is no number gives NaN rather than zero, so the
// form can tell a missing value from an entered 0.
double NumberOf(const QLineEdit* edit)
{
    const std::string text = edit->text().trimmed().toStdString();
    return IsNumber(text) ? orbisk::LeadingDouble(text) : std::numeric_limits<double>::quiet_NaN();
}

// The counterpart of NumberOf: NaN and infinity become an empty field instead of a text such as
// "nan".
QString TextOf(double value)
{
    return std::isfinite(value) ? QString::fromStdString(orbisk::FormatGeneral(value, 15)) : QString();
}

} // namespace

SpecimenDimensionsFields::SpecimenDimensionsFields(QWidget* parent)
    : QWidget(parent), m_Shape(new QComboBox(this)), m_SizeLabel(new QLabel(QStringLiteral("Width  "), this)),
      m_FirstSize(new QLineEdit(this)), m_ThicknessLabel(new QLabel(QStringLiteral("Thickness"), this)),
      m_Thickness(new QLineEdit(this)), m_CrossUnits(UnitList(this)), m_GaugeLength(new QLineEdit(this)),
      m_XLabel(new QLabel(QStringLiteral("X Length"), this)), m_SecondLength(new QLineEdit(this)),
      m_YLabel(new QLabel(QStringLiteral("Y Length"), this)), m_GaugeUnits(UnitList(this)),
      m_Picture(new controls::SpecimenShapePicture(this))
{
    auto* shapeBox = new QGroupBox(QStringLiteral("Shape"), this);
    (new QGridLayout(shapeBox))->addWidget(m_Shape, 0, 0);

    auto* crossBox = new QGroupBox(QStringLiteral("Cross Section"), this);
    auto* cross = new QGridLayout(crossBox);
    cross->addWidget(m_SizeLabel, 0, 0);
    cross->addWidget(m_FirstSize, 0, 1);
    cross->addWidget(m_ThicknessLabel, 1, 0);
    cross->addWidget(m_Thickness, 1, 1);
    cross->addWidget(new QLabel(QStringLiteral("Units  "), crossBox), 2, 0);
    cross->addWidget(m_CrossUnits, 2, 1);

    auto* gaugeBox = new QGroupBox(QStringLiteral("Gauge Length"), this);
    auto* gauge = new QGridLayout(gaugeBox);
    // The gauge length shares its row with the "X Length" label and the second length with "Y
    // Length", so for shapes with two lengths the gauge length edit serves as the X length.
    gauge->addWidget(m_GaugeLength, 0, 0);
    gauge->addWidget(m_XLabel, 0, 1);
    gauge->addWidget(m_SecondLength, 1, 0);
    gauge->addWidget(m_YLabel, 1, 1);
    gauge->addWidget(new QLabel(QStringLiteral("Units  "), gaugeBox), 2, 0);
    gauge->addWidget(m_GaugeUnits, 2, 1);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shapeBox, 0, 0);
    layout->addWidget(crossBox, 1, 0);
    layout->addWidget(gaugeBox, 2, 0);
    layout->addWidget(m_Picture, 0, 1, 3, 1, Qt::AlignTop);
    // activated comes from the user's choice and not from setCurrentIndex, so WriteControls can
    // set the list inside OnShapeChange without calling it again.
    connect(m_Shape, &QComboBox::activated, this, [this] { OnShapeChange(); });
}

void SpecimenDimensionsFields::ShowForm(SpecimenDimensionsForm& form)
{
    // Just the address is kept, so the form must outlive its use by this widget.
    m_Form = &form;
    m_Shape->clear();
    for (const std::string& shape : form.m_Shapes)
        m_Shape->addItem(QString::fromStdString(shape));
    // Must come before OnShapeChange, which starts by reading the widgets: with the fields still
    // empty it would overwrite the form's sizes with NaN.
    WriteControls();
    OnShapeChange();
}

void SpecimenDimensionsFields::ReadControls()
{
    if (!m_Form)
        return;
    m_Form->m_ShapeIndex = m_Shape->currentIndex();
    m_Form->m_FirstSize = NumberOf(m_FirstSize);
    m_Form->m_Thickness = NumberOf(m_Thickness);
    m_Form->m_GaugeLength = NumberOf(m_GaugeLength);
    m_Form->m_SecondLength = NumberOf(m_SecondLength);
    m_Form->m_CrossSectionUnitIndex = m_CrossUnits->currentIndex();
    m_Form->m_GaugeUnitIndex = m_GaugeUnits->currentIndex();
}

// Expects a form to be attached; both callers make sure of that first.
void SpecimenDimensionsFields::WriteControls()
{
    m_Shape->setCurrentIndex(m_Form->m_ShapeIndex);
    m_FirstSize->setText(TextOf(m_Form->m_FirstSize));
    m_Thickness->setText(TextOf(m_Form->m_Thickness));
    m_GaugeLength->setText(TextOf(m_Form->m_GaugeLength));
    m_SecondLength->setText(TextOf(m_Form->m_SecondLength));
    m_CrossUnits->setCurrentIndex(m_Form->m_CrossSectionUnitIndex);
    m_GaugeUnits->setCurrentIndex(m_Form->m_GaugeUnitIndex);
}

void SpecimenDimensionsFields::OnShapeChange()
{
    if (!m_Form)
        return;
    // Brings the new shape index into the form before GetShape is asked for it, and saves typed
    // values that WriteControls would otherwise replace with the form's older ones.
    ReadControls();
    const ShapeFields fields = FieldsOfShape(m_Form->GetShape());
    m_SizeLabel->setText(QString::fromStdString(fields.sizeLabel));
    m_ThicknessLabel->setVisible(fields.thickness);
    m_Thickness->setVisible(fields.thickness);
    for (QWidget* widget : {static_cast<QWidget*>(m_SecondLength), static_cast<QWidget*>(m_XLabel),
                            static_cast<QWidget*>(m_YLabel)})
        widget->setVisible(fields.secondLength);
    m_Picture->SetShape(m_Form->GetShape());
    // Shows the values as the form now holds them; a field whose text was no number turns blank.
    WriteControls();
}

} // namespace quenmark
