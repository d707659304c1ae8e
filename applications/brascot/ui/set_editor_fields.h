#pragma once

#include "controls/number_field.h"

#include <QButtonGroup>
#include <QComboBox>

#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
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

// An axis group: its rows and its preload, which each editor lays out itself.
struct SetEditorAxisControls : SetEditorAxisRows
{
    QGroupBox* group = nullptr;
    QButtonGroup* preloadType = nullptr;
    QLabel* preloadLabel = nullptr;
    QLineEdit* preload = nullptr;
};
// Takes an axis group into the model's axis fields; false, with the user
// told, when a number does not read.
template <class AxisFields>
bool ReadSetEditorAxis(const SetEditorAxisControls& axis, AxisFields& fields, orbisk::UiService& ui)
{
    if (!controls::ReadNumberField(*axis.magnitude, fields.magnitude, ui) ||
        !controls::ReadNumberField(*axis.preload, fields.preload, ui))
        return false;
    fields.mode = axis.mode->currentIndex();
    fields.function = axis.function->currentIndex();
    fields.unit = axis.units->currentIndex();
    if (axis.preloadType->checkedId() >= 0)
        fields.preloadType = axis.preloadType->checkedId();
    return true;
}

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
