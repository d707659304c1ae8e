/*
 * Creates preset input widgets for settings dialogs; each belongs to the parent passed in, which
 * deletes it.
 */
#include "review/ui/settings_fields.h"

#include <QCheckBox>
#include <QSpinBox>

namespace review {

QSpinBox* WholeNumber(int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range comes first: a new QSpinBox ends at 99 and would cut a value of 250 down to that.
    box->setRange(0, 1000);
    box->setValue(value);
    return box;
}

QCheckBox* Check(const char* text, bool on, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(on);
    return box;
}

} // namespace review
