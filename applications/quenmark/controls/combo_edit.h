#pragma once

#include <QLineEdit>

namespace quenmark {

// The text part of a grid cell's drop-down list. Its keys reach the list
// first (the list is its focus proxy), so the list decides which of them end
// the edit; the edit part only takes the key that started the edit.
class CComboEdit final : public QLineEdit
{
    Q_OBJECT
public:
    explicit CComboEdit(QWidget* parent = nullptr);

    // A click or Enter (1, 13) puts the caret at the end, Backspace (8)
    // removes the last character, a navigation key (33 to 40) selects
    // everything, any other key replaces the text.
    void Start(int firstKey);
};

} // namespace quenmark
