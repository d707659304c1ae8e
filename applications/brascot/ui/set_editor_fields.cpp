/*
 * Builds, fills and reads the controls that set editors have in common. The build functions create
 * the widgets under a parent, which owns them, and hand back plain pointers in a struct. The show
 * functions copy model fields into those widgets, and the read function copies them back and
 * reports whether the numbers could be read. An editor therefore builds once, then shows and reads
 * as often as its model changes.
 */
#include "brascot/ui/set_editor_fields.h"

#include "brascot/core/set_timing_fields.h"
#include "controls/number_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace brascot {

QComboBox* SetEditorList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    // The lists are refilled while the editor is open, so the width has to follow the contents and
    // not just the first showing.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

QLineEdit* SetEditorNumberEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    auto* validator = new QDoubleValidator(edit);
    // With the C locale "1.5" is a valid entry even where the user's locale writes a decimal
    // comma; standard notation rules out exponents such as "1e3".
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    return edit;
}

void ShowSetEditorList(QComboBox& combo, const std::vector<std::string>& texts, int position)
{
    // Clearing, adding and selecting would each be able to signal an index change; the blocker
    // holds them back until this function returns.
    const QSignalBlocker blocker(combo);
    combo.clear();
    for (const std::string& text : texts)
        combo.addItem(QString::fromStdString(text));
    // Has to follow the filling: adding the first entry to an empty combo box selects it by
    // itself, which would undo a position of -1.
    combo.setCurrentIndex(position);
}

void ShowSetEditorNumber(QLineEdit& edit, double value)
{
    edit.setText(controls::NumberFieldText(value));
}

// Takes grid rows 0 to 2, so a caller's own rows start at 3. The two lists span columns 1 and 2,
// which the third row splits between the magnitude and its units. The magnitude label stays
// without text until the editor shows its fields.
void AddSetEditorAxisRows(QGridLayout& grid, QWidget* group, SetEditorAxisRows& rows)
{
    grid.addWidget(new QLabel(QStringLiteral("Control Mode"), group), 0, 0);
    rows.mode = SetEditorList(group);
    grid.addWidget(rows.mode, 0, 1, 1, 2);
    grid.addWidget(new QLabel(QStringLiteral("Control Function"), group), 1, 0);
    rows.function = SetEditorList(group);
    grid.addWidget(rows.function, 1, 1, 1, 2);
    rows.magnitudeLabel = new QLabel(group);
    grid.addWidget(rows.magnitudeLabel, 2, 0);
    rows.magnitude = SetEditorNumberEdit(group);
    grid.addWidget(rows.magnitude, 2, 1);
    rows.units = SetEditorList(group);
    grid.addWidget(rows.units, 2, 2);
}

SetEditorTiming BuildSetEditorTiming(QWidget* parent)
{
    SetEditorTiming t;
    t.widget = new QWidget(parent);
    auto* grid = new QGridLayout(t.widget);
    // Puts a caption in column 0 and a number edit in column 1, and stores the edit through the
    // reference into the struct being built.
    const auto row = [&](int at, const char* caption, QLineEdit*& edit) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), t.widget), at, 0);
        edit = SetEditorNumberEdit(t.widget);
        grid->addWidget(edit, at, 1);
    };
    row(0, "Stretch Duration (S) ", t.stretch);
    t.doNotStretch = new QCheckBox(QStringLiteral("Do Not Stretch"), t.widget);
    grid->addWidget(t.doNotStretch, 0, 2);
    row(1, "Hold Duration (S)", t.hold);
    row(2, "Recovery Duration (S) ", t.recovery);
    t.doNotRecover = new QCheckBox(QStringLiteral("Do Not Recover"), t.widget);
    grid->addWidget(t.doNotRecover, 2, 2);
    row(3, "Rest Duration (S) ", t.rest);
    grid->addWidget(new QLabel(QStringLiteral("Repetitions"), t.widget), 4, 0);
    // Repetitions are a whole number, so this edit gets an integer validator instead of the
    // decimal one that the row helper installs.
    t.repetitions = new QLineEdit(t.widget);
    t.repetitions->setValidator(new QIntValidator(t.repetitions));
    grid->addWidget(t.repetitions, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data Output\nFrequency (Hz)"), t.widget), 0, 3);
    t.dataFrequency = SetEditorList(t.widget);
    grid->addWidget(t.dataFrequency, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Image Output\nFrequency (Hz)"), t.widget), 2, 3);
    t.imageFrequency = SetEditorList(t.widget);
    grid->addWidget(t.imageFrequency, 2, 4);
    return t;
}

void ShowSetEditorTiming(const SetEditorTiming& timing, const SetTimingFields& fields)
{
    ShowSetEditorNumber(*timing.stretch, fields.m_Stretch);
    ShowSetEditorNumber(*timing.hold, fields.m_Hold);
    ShowSetEditorNumber(*timing.recovery, fields.m_Recovery);
    ShowSetEditorNumber(*timing.rest, fields.m_Rest);
    timing.repetitions->setText(QString::number(fields.m_Repetitions));
    // Setting a box from code emits toggled but not clicked, so an editor that listens to clicked
    // is not called back by this refresh.
    timing.doNotStretch->setChecked(fields.m_DoNotStretch);
    timing.doNotRecover->setChecked(fields.m_DoNotRecover);
    timing.stretch->setEnabled(fields.StretchEditable());
    timing.recovery->setEnabled(fields.RecoveryEditable());
    ShowSetEditorList(*timing.dataFrequency, fields.m_DataFrequencies, fields.m_DataFrequency);
    ShowSetEditorList(*timing.imageFrequency, fields.m_ImageFrequencies, fields.m_ImageFrequency);
}

bool ReadSetEditorTiming(const SetEditorTiming& timing, SetTimingFields& fields, orbisk::UiService& ui)
{
    // Stops at the first number that does not read, so the user is told of one at a time. The
    // boxes and list positions are taken only after all five have passed, though numbers ahead of
    // the failing one may already be in the fields.
    if (!controls::ReadNumberField(*timing.stretch, fields.m_Stretch, ui) ||
        !controls::ReadNumberField(*timing.hold, fields.m_Hold, ui) ||
        !controls::ReadNumberField(*timing.recovery, fields.m_Recovery, ui) ||
        !controls::ReadNumberField(*timing.rest, fields.m_Rest, ui) ||
        !controls::ReadNumberField(*timing.repetitions, fields.m_Repetitions, ui))
        return false;
    fields.m_DoNotStretch = timing.doNotStretch->isChecked();
    fields.m_DoNotRecover = timing.doNotRecover->isChecked();
    fields.m_DataFrequency = timing.dataFrequency->currentIndex();
    fields.m_ImageFrequency = timing.imageFrequency->currentIndex();
    return true;
}

} // namespace brascot
