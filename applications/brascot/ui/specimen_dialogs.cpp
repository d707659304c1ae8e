/*
 * Builds the specimen-size dialog over a model it does not own, and offers that dialog and the
 * comments dialog to the application. The constructor fills the widgets from the model. A chosen
 * shape goes into the model at once, while numbers and units stay in the widgets until accept()
 * runs ReadFields() and then the model's Ok(). ShowValues() and ShowShape() carry the model back
 * to the widgets. QtSpecimenPrompts puts itself in the application's m_SpecimenPrompts pointer for
 * its own lifetime and opens each dialog modally.
 */
#include "brascot/ui/specimen_dialogs.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/controller_hold.h"
#include "brascot/core/specimen_dimension_model.h"
#include "controls/comments_dlg.h"
#include "controls/number_field.h"
#include "controls/specimen_shape_picture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brascot {
namespace {

// The shape of a picture of the model (308 rectangular, 309 circular, 311
// irregular, 312 planar biaxial, 313 sphere) for the shared shape picture.
int ShapeOfPicture(int picture)
{
    // The results do not follow the order of the picture numbers: 313 gives 3 but 312 gives 4.
    // Rectangular (308) has no case of its own and shares 0 with unknown numbers.
    switch (picture) {
    case 309:
        return 1;
    case 311:
        return 2;
    case 313:
        return 3;
    case 312:
        return 4;
    default:
        return 0;
    }
}

QComboBox* UnitList(QWidget* parent)
{
    auto* units = new QComboBox(parent);
    units->addItems({QStringLiteral("µm"), QStringLiteral("mm")});
    return units;
}

// An index outside the list clears the selection instead of picking a unit: with the two entries
// of UnitList(), 0 and 1 are kept, while 2 or -1 gives -1.
void SelectUnit(QComboBox* units, int index)
{
    units->setCurrentIndex(index >= 0 && index < units->count() ? index : -1);
}

} // namespace

SpecimenDimensionDlg::SpecimenDimensionDlg(SpecimenDimensionModel& model, ControllerHold* hold,
                                           orbisk::UiService& ui, QWidget* parent)
    : QDialog(parent), m_Model(model), m_Hold(hold), m_Ui(ui)
{
    setWindowTitle(QStringLiteral("Specimen Dimensions"));
    auto* shapeBox = new QGroupBox(QStringLiteral("Shape"), this);
    m_Shape = new QComboBox(shapeBox);
    for (const std::string& shape : m_Model.Shapes())
        m_Shape->addItem(QString::fromStdString(shape));
    (new QVBoxLayout(shapeBox))->addWidget(m_Shape);

    auto* section = new QGroupBox(QStringLiteral("Cross Section"), this);
    auto* sectionGrid = new QGridLayout(section);
    m_FirstLabel = new QLabel(section);
    m_First = new QLineEdit(section);
    m_ThicknessLabel = new QLabel(QStringLiteral("Thickness"), section);
    m_Thickness = new QLineEdit(section);
    m_CrossSectionUnit = UnitList(section);
    sectionGrid->addWidget(m_FirstLabel, 0, 0);
    sectionGrid->addWidget(m_First, 0, 1);
    sectionGrid->addWidget(m_ThicknessLabel, 1, 0);
    sectionGrid->addWidget(m_Thickness, 1, 1);
    sectionGrid->addWidget(new QLabel(QStringLiteral("Units  "), section), 2, 0);
    sectionGrid->addWidget(m_CrossSectionUnit, 2, 1);

    auto* gauge = new QGroupBox(QStringLiteral("Gauge Length"), this);
    auto* gaugeGrid = new QGridLayout(gauge);
    m_XLengthLabel = new QLabel(QStringLiteral("X Length"), gauge);
    m_GaugeLength = new QLineEdit(gauge);
    m_YLengthLabel = new QLabel(QStringLiteral("Y Length"), gauge);
    m_YLength = new QLineEdit(gauge);
    m_GaugeUnit = UnitList(gauge);
    m_UseCurrentSize = new QPushButton(gauge);
    m_UseCurrentSize->setAutoDefault(false);
    // Without a hold the button stays disabled, which is why its click handler can use m_Hold
    // without testing it for null.
    m_UseCurrentSize->setEnabled(m_Hold != nullptr && m_Model.CanUseCurrentSize());
    gaugeGrid->addWidget(m_XLengthLabel, 0, 0);
    gaugeGrid->addWidget(m_GaugeLength, 0, 1);
    gaugeGrid->addWidget(m_YLengthLabel, 1, 0);
    gaugeGrid->addWidget(m_YLength, 1, 1);
    gaugeGrid->addWidget(new QLabel(QStringLiteral("Units  "), gauge), 2, 0);
    gaugeGrid->addWidget(m_GaugeUnit, 2, 1);
    gaugeGrid->addWidget(m_UseCurrentSize, 3, 0, 1, 2);

    m_Picture = new controls::SpecimenShapePicture(this);
    auto* fields = new QVBoxLayout;
    fields->addWidget(shapeBox);
    fields->addWidget(section);
    fields->addWidget(gauge);
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addWidget(m_Picture, 0, Qt::AlignTop);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Select 'Prompt for Valid Specimen Dimensions' in Settings "
                                                "->Advanced\nto check for valid specimen dimensions before "
                                                "starting a test."),
                                 this));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &SpecimenDimensionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SpecimenDimensionDlg::reject);
    // Connected only after the list is filled. The first item added to a combo box becomes
    // current, and with the handler already in place that would overwrite the model's shape.
    connect(m_Shape, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        m_Model.m_ShapeText = text.toStdString();
        ShowShape();
    });
    connect(m_UseCurrentSize, &QPushButton::clicked, this, [this] {
        // Disabled until the answer comes, so a second click cannot ask for another hold in the
        // meantime.
        m_UseCurrentSize->setEnabled(false);
        // The answer can come after the dialog has been closed and destroyed, so the callback goes
        // through a QPointer, which is null by then, and never through this.
        m_Hold->WhenHeld([self = QPointer<SpecimenDimensionDlg>(this)](bool held) {
            if (self == nullptr)
                return;
            // When the hold is refused the fields keep what they show; the button comes back
            // either way.
            if (held) {
                self->m_Model.UseCurrentSize();
                self->ShowValues();
            }
            self->m_UseCurrentSize->setEnabled(true);
        });
    });

    // Selecting the entry that is already current raises no signal, so the handler above cannot be
    // relied on for the first display; hence the explicit ShowShape() below.
    m_Shape->setCurrentIndex(m_Shape->findText(QString::fromStdString(m_Model.m_ShapeText)));
    ShowValues();
    ShowShape();
}

void SpecimenDimensionDlg::ShowValues()
{
    m_First->setText(controls::NumberFieldText(m_Model.m_First));
    m_Thickness->setText(controls::NumberFieldText(m_Model.m_Thickness));
    m_GaugeLength->setText(controls::NumberFieldText(m_Model.m_GaugeLength));
    m_YLength->setText(controls::NumberFieldText(m_Model.m_YLength));
    SelectUnit(m_CrossSectionUnit, m_Model.m_CrossSectionUnit);
    SelectUnit(m_GaugeUnit, m_Model.m_GaugeUnit);
}

// Fits labels, visible fields, button text and picture to the model's layout for its current
// shape. The gauge length edit is not hidden for any shape; only its "X Length" label goes,
// together with the Y pair. Hidden edits keep their text.
void SpecimenDimensionDlg::ShowShape()
{
    const SpecimenDimensionModel::Layout layout = m_Model.GetLayout();
    m_FirstLabel->setText(QString::fromStdString(layout.firstLabel));
    m_ThicknessLabel->setVisible(layout.thicknessVisible);
    m_Thickness->setVisible(layout.thicknessVisible);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_XLengthLabel, m_YLengthLabel, m_YLength})
        widget->setVisible(layout.lengthsVisible);
    m_UseCurrentSize->setText(QString::fromStdString(layout.sizeButton));
    m_Picture->SetShape(ShapeOfPicture(layout.picture));
}

// Reads the fields in turn and stops at the first refusal, so the later fields and both units are
// then not taken over.
bool SpecimenDimensionDlg::ReadFields()
{
    if (!controls::ReadNumberField(*m_First, m_Model.m_First, m_Ui) ||
        !controls::ReadNumberField(*m_GaugeLength, m_Model.m_GaugeLength, m_Ui))
        return false;
    // Thickness and Y length are read only where the layout shows them; otherwise bad text in a
    // hidden field would keep the dialog open with nothing visible to correct.
    const SpecimenDimensionModel::Layout layout = m_Model.GetLayout();
    if (layout.thicknessVisible && !controls::ReadNumberField(*m_Thickness, m_Model.m_Thickness, m_Ui))
        return false;
    if (layout.lengthsVisible && !controls::ReadNumberField(*m_YLength, m_Model.m_YLength, m_Ui))
        return false;
    m_Model.m_CrossSectionUnit = m_CrossSectionUnit->currentIndex();
    m_Model.m_GaugeUnit = m_GaugeUnit->currentIndex();
    return true;
}

// Ok() is asked only once every shown field has been read. The two steps refuse different things:
// "abc" fails in ReadFields(), while a thickness of 0 is a number and is turned down by Ok().
void SpecimenDimensionDlg::accept()
{
    if (ReadFields() && m_Model.Ok())
        QDialog::accept();
}

// The frame becomes the QObject parent and so deletes this object with itself, which ends the
// registration made here.
QtSpecimenPrompts::QtSpecimenPrompts(CBrascotApp& app, QWidget* frame)
    : QObject(frame), m_App(app), m_Frame(frame)
{
    m_App.m_SpecimenPrompts = this;
}

QtSpecimenPrompts::~QtSpecimenPrompts()
{
    // Clears the pointer only while it still names this object, so another one registered since
    // then stays in place.
    if (m_App.m_SpecimenPrompts == this)
        m_App.m_SpecimenPrompts = nullptr;
}

void QtSpecimenPrompts::EditComments(const std::filesystem::path& log)
{
    controls::CCommentsDlg dialog(log, m_App.Ui(), m_Frame);
    dialog.exec();
}

// False means the dialog was not accepted, not that the model is untouched: a shape chosen before
// Cancel is already in it.
bool QtSpecimenPrompts::EditDimensions(SpecimenDimensionModel& model, ControllerHold* hold)
{
    SpecimenDimensionDlg dialog(model, hold, m_App.Ui(), m_Frame);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace brascot
