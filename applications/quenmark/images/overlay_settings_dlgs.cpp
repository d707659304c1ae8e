/*
 * Builds three overlay settings dialogs and checks their input on OK. Each constructor turns its
 * record into a form of texts and indexes, fills the widgets from it and adds the buttons last.
 * Each accept gathers the widgets and the chosen colours back into a form, has it validated, and
 * passes the result to Take, which either replaces the dialog's record or shows the message. The
 * base accept runs only after a replacement, so a refused form leaves the dialog open.
 */
#include "quenmark/images/overlay_settings_dlgs.h"

#include "controls/color_button.h"
#include "controls/veltrane_check_box.h"
#include "controls/veltrane_combo_box.h"
#include "controls/veltrane_edit.h"
#include "orbisk-qt/image_painter.h"
#include "platform/ui_service.h"
#include "quenmark/core/overlay_settings_forms.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>

namespace quenmark {

namespace {

// The validator has no range, so it limits typing to whole numbers but lets 0 and negative values
// through; those are refused by the form validation on OK. It is a child of the edit and is
// deleted with it.
QLineEdit* IntegerEdit(QWidget* parent, const std::string& text)
{
    auto* edit = new controls::CVeltraneEdit(parent);
    edit->setValidator(new QIntValidator(edit));
    edit->setText(QString::fromStdString(text));
    return edit;
}

// Without a validator any text can be typed, such as "3px" or "abc"; what counts as a number is
// decided by the form validation on OK.
QLineEdit* TextEdit(QWidget* parent, const std::string& text)
{
    auto* edit = new controls::CVeltraneEdit(parent);
    edit->setText(QString::fromStdString(text));
    return edit;
}

QComboBox* ListBox(QWidget* parent, const std::vector<std::string>& names, int selected)
{
    auto* box = new controls::VeltraneComboBox(parent);
    for (const std::string& name : names)
        box->addItem(QString::fromStdString(name));
    // Set after the items are added, because an index is valid only for rows that exist. An index
    // outside the list leaves nothing selected: 4 in a shorter list reads back as -1.
    box->setCurrentIndex(selected);
    return box;
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// Reverses the ToQColor conversion of the constructors, so that the form carries colours in the
// record's own type.
ColorRef ColourOf(const QColor& colour)
{
    return orbisk::ToColorRef(colour);
}

// OK and Cancel under the rows of `layout`, wired to the dialog.
void AddButtons(QDialog& dialog, QFormLayout& layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout.addRow(buttons);
    // QDialog::accept is virtual, so OK reaches the override of the concrete dialog, and with it
    // the validation.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
}

// Keeps the record after a valid OK, else tells the fault; true when kept.
template <typename Record> bool Take(const FormResult<Record>& result, Record& record, orbisk::UiService& ui)
{
    // The record is replaced as a whole or not at all. One bad field therefore also holds back the
    // good ones and any colour picked in the meantime.
    if (!result.record) {
        ui.MessageBox(result.message, "", orbisk::MB_OK);
        return false;
    }
    record = *result.record;
    return true;
}

} // namespace

// An empty `choose` means the standard colour dialog with this dialog as its parent; a caller can
// pass its own function to answer without a dialog. The colours are copied out of the settings, so
// picking one does not touch the record before OK.
ControlPointsSettingsDlg::ControlPointsSettingsDlg(const overlay::ControlPointSettings& settings,
                                                   orbisk::UiService& ui, QWidget* parent,
                                                   review::ChooseColor choose)
    : controls::VeltraneColoredDialog(parent), m_Settings(settings), m_Ui(ui),
      m_Choose(choose ? std::move(choose) : review::StandardColorDialog(this)),
      m_PointColour(orbisk::ToQColor(settings.pointColour)),
      m_TextColour(orbisk::ToQColor(settings.textColour))
{
    setWindowTitle(QStringLiteral("Control Points Settings"));
    const ControlPointsForm form = MakeControlPointsForm(settings);
    // The button works on m_PointColour itself, which accept reads later; the button is not asked
    // for its colour.
    m_PointColourButton = review::ColorChoiceButton(this, m_PointColour, m_Choose);
    m_LineWidth = TextEdit(this, form.lineWidth);
    m_Radius = TextEdit(this, form.radius);
    m_PointType = ListBox(this, PointTypeNames(), form.pointType);
    m_ShowText = new controls::VeltraneCheckBox(QStringLiteral("Show"), this);
    m_ShowText->setChecked(form.showStrainText);
    m_FontSize = IntegerEdit(this, form.fontSize);
    m_TextColourButton = review::ColorChoiceButton(this, m_TextColour, m_Choose);

    auto* text = new QGroupBox(QStringLiteral("Text (% Strain)"), this);
    auto* textRows = new QFormLayout(text);
    textRows->addRow(m_ShowText);
    textRows->addRow(QStringLiteral("Font Size (pt) "), m_FontSize);
    textRows->addRow(QStringLiteral("Text Colour"), m_TextColourButton);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Point Colour"), m_PointColourButton);
    layout->addRow(QStringLiteral("Line Width"), m_LineWidth);
    layout->addRow(QStringLiteral("Radius"), m_Radius);
    layout->addRow(QStringLiteral("Point Type"), m_PointType);
    layout->addRow(text);
    AddButtons(*this, *layout);
}

// The form is filled by position, so the order here must match the fields of ControlPointsForm.
// Line width, radius and font size are all strings, and swapping two of them would still compile.
void ControlPointsSettingsDlg::accept()
{
    const ControlPointsForm form{ColourOf(m_PointColour),     Text(m_LineWidth),       Text(m_Radius),
                                 m_PointType->currentIndex(), m_ShowText->isChecked(), Text(m_FontSize),
                                 ColourOf(m_TextColour)};
    // An index of -1 from an empty point type selection is refused here, so the user has to pick a
    // type before OK succeeds.
    if (Take(ValidateControlPointsForm(form), m_Settings, m_Ui))
        QDialog::accept();
}

// Works as the control points dialog does, but both numbers use whole-number edits.
GridSettingsDlg::GridSettingsDlg(const overlay::GridSettings& settings, orbisk::UiService& ui,
                                 QWidget* parent, review::ChooseColor choose)
    : controls::VeltraneColoredDialog(parent), m_Settings(settings), m_Ui(ui),
      m_Choose(choose ? std::move(choose) : review::StandardColorDialog(this)),
      m_LineColour(orbisk::ToQColor(settings.lineColour))
{
    setWindowTitle(QStringLiteral("Grid Settings"));
    const GridForm form = MakeGridForm(settings);
    m_LineColourButton = review::ColorChoiceButton(this, m_LineColour, m_Choose);
    m_LineWidth = IntegerEdit(this, form.lineWidth);
    m_Spacing = IntegerEdit(this, form.spacing);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Line Colour"), m_LineColourButton);
    layout->addRow(QStringLiteral("Line Width"), m_LineWidth);
    layout->addRow(QStringLiteral("Spacing (\u00B5m)"), m_Spacing);
    AddButtons(*this, *layout);
}

void GridSettingsDlg::accept()
{
    // With a new colour picked and a spacing of "0", the form is refused and the record keeps its
    // old colour too.
    if (Take(ValidateGridForm({ColourOf(m_LineColour), Text(m_LineWidth), Text(m_Spacing)}), m_Settings,
             m_Ui))
        QDialog::accept();
}

// A position that is not among the listed places opens with no location selected.
ScaleBarSettingsDlg::ScaleBarSettingsDlg(const overlay::ScaleBarSettings& settings, orbisk::UiService& ui,
                                         QWidget* parent, review::ChooseColor choose)
    : controls::VeltraneColoredDialog(parent), m_Settings(settings), m_Ui(ui),
      m_Choose(choose ? std::move(choose) : review::StandardColorDialog(this)),
      m_BarColour(orbisk::ToQColor(settings.barColour)), m_TextColour(orbisk::ToQColor(settings.textColour))
{
    setWindowTitle(QStringLiteral("Scale Bar Settings"));
    const ScaleBarForm form = MakeScaleBarForm(settings);
    m_BarColourButton = review::ColorChoiceButton(this, m_BarColour, m_Choose);
    m_Length = IntegerEdit(this, form.length);
    m_BarWidth = IntegerEdit(this, form.barWidth);
    m_Location = ListBox(this, ScaleBarLocationNames(), form.position);
    m_TextColourButton = review::ColorChoiceButton(this, m_TextColour, m_Choose);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Bar Colour"), m_BarColourButton);
    layout->addRow(QStringLiteral("Length (\u00B5m)"), m_Length);
    layout->addRow(QStringLiteral("Bar Width"), m_BarWidth);
    layout->addRow(QStringLiteral("Bar Location"), m_Location);
    layout->addRow(QStringLiteral("Text Colour"), m_TextColourButton);
    AddButtons(*this, *layout);
}

void ScaleBarSettingsDlg::accept()
{
    const ScaleBarForm form{ColourOf(m_BarColour), ColourOf(m_TextColour), Text(m_Length), Text(m_BarWidth),
                            m_Location->currentIndex()};
    // The current record goes in along with the form, because the form alone cannot express a
    // position that is not listed. With position 9 and four places, the list gives -1 and the
    // stored 9 is kept, where the control points dialog would refuse the missing choice.
    if (Take(ValidateScaleBarForm(m_Settings, form), m_Settings, m_Ui))
        QDialog::accept();
}

} // namespace quenmark
