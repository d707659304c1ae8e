#pragma once

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace orbisk {
class UiService;
}

namespace brascot {

struct SetTimingFields;

// Controls the set editors share.

// A list that grows to its longest entry.
QComboBox* SetEditorList(QWidget* parent);
// A number edit: typed text is taken in the C locale, whatever the user's locale.
QLineEdit* SetEditorNumberEdit(QWidget* parent);
// Refills the list without telling its listeners; -1 selects nothing.
void ShowSetEditorList(QComboBox& combo, const std::vector<std::string>& texts, int position);
void ShowSetEditorNumber(QLineEdit& edit, double value);

// The first three rows of an axis group: mode, function, and the magnitude
// with its label and units.
struct SetEditorAxisRows
{
    QComboBox* mode = nullptr;
    QComboBox* function = nullptr;
    QLabel* magnitudeLabel = nullptr;
    QLineEdit* magnitude = nullptr;
    QComboBox* units = nullptr;
};
void AddSetEditorAxisRows(QGridLayout& grid, QWidget* group, SetEditorAxisRows& rows);

// The timing and output frequency block below the axes.
struct SetEditorTiming
{
    QWidget* widget = nullptr;
    QLineEdit* stretch = nullptr;
    QLineEdit* hold = nullptr;
    QLineEdit* recovery = nullptr;
    QLineEdit* rest = nullptr;
    QLineEdit* repetitions = nullptr;
    QCheckBox* doNotStretch = nullptr;
    QCheckBox* doNotRecover = nullptr;
    QComboBox* dataFrequency = nullptr;
    QComboBox* imageFrequency = nullptr;
};
SetEditorTiming BuildSetEditorTiming(QWidget* parent);
// Shows the fields' durations, boxes and frequencies; a skipped phase's
// duration cannot be edited.
void ShowSetEditorTiming(const SetEditorTiming& timing, const SetTimingFields& fields);
// Takes the block into the fields; false, with the user told, when a number
// does not read.
bool ReadSetEditorTiming(const SetEditorTiming& timing, SetTimingFields& fields, orbisk::UiService& ui);

} // namespace brascot
