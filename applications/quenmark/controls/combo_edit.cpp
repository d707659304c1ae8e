/*
 * Hands the key that started the edit to the shared first-key handling, NavigationOnly deciding
 * the selection.
 */
#include "quenmark/controls/combo_edit.h"

#include "quenmark/controls/in_place_edit.h"

namespace quenmark {

CComboEdit::CComboEdit(QWidget* parent) : QLineEdit(parent) {}

void CComboEdit::Start(int firstKey)
{
    ApplyFirstKey(*this, firstKey, FirstKeySelects::NavigationOnly);
}

} // namespace quenmark
