#pragma once

class QCheckBox;
class QSpinBox;
class QWidget;

namespace review {

// Fields of the review settings dialogs.
// A whole number from 0 to 1000.
QSpinBox* WholeNumber(int value, QWidget* parent);
QCheckBox* Check(const char* text, bool on, QWidget* parent);

} // namespace review
