#pragma once

#include <QString>

#include <cstdint>

class QLineEdit;

namespace orbisk {
class UiService;
}

namespace controls {

// The data exchange of a dialog's number field. A value is shown with six
// significant digits; a typed text is read without the locale (blanks around
// it allowed). A text that is not a finite number of the field's type is
// refused, in a box titled as the dialog, naming the field (its accessible
// name, else its label, else its group's title) and why, then "Please enter
// a number." ("Please enter an integer." for a whole number); the field gets
// the focus with its text selected so that the dialog can stay open.
QString NumberFieldText(double value);
bool ReadNumberField(QLineEdit& field, double& value, orbisk::UiService& ui);
bool ReadNumberField(QLineEdit& field, float& value, orbisk::UiService& ui);
bool ReadNumberField(QLineEdit& field, int32_t& value, orbisk::UiService& ui);

} // namespace controls
