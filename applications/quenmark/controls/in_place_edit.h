#pragma once

#include "quenmark/controls/core/grid_cell.h"

#include <QLineEdit>

#include <optional>

namespace quenmark {

// The platform's code of a key that moves out of an editor: the page keys
// (33, 34) and the arrows (37 to 40); none for other keys.
std::optional<int> NavigationCode(int qtKey);

// Which keys that start an edit select the whole text rather than typing.
enum class FirstKeySelects
{
    NavigationTabAndSpace, // the in-place edit
    NavigationOnly,        // the text part of a drop-down list
};

// Prepares a line edit for the key that started the edit: a click or F2 (1)
// and Enter put the caret at the end, Backspace removes the last character,
// the selecting keys select everything, any other key replaces the text.
void ApplyFirstKey(QLineEdit& edit, int firstKey, FirstKeySelects selects);

class CGridCtrl;

// The single-line editor over a grid cell. The key that started the edit
// decides the start: a click or F2 (1) and Enter put the caret at the end,
// Backspace removes the last character, Tab, Space and the navigation keys
// select everything, any other key replaces the text. The arrows and the
// page keys leave the editor unless the edit began with a click (or Ctrl is
// held); Escape puts the initial text back. The editor grows with its text up
// to the grid's right edge. When it loses the focus or is ended it hands the
// grid one end record (the text and the key that ended it: 27 Escape, 9 Tab,
// 13 Enter, a navigation key, 0 otherwise) and goes.
class CInPlaceEdit final : public QLineEdit, public GridCellEditor
{
    Q_OBJECT
public:
    CInPlaceEdit(CGridCtrl& grid, const QRect& rect, Qt::Alignment alignment, int row, int col,
                 const QString& initialText, int firstKey);

    void SendKey(int key) override;
    void EndEdit() override;
    int LastKey() const { return m_LastKey; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Ends the edit with the key as its last key, by giving the focus back to the grid.
    void Leave(int key);
    void Grow();

    CGridCtrl& m_Grid;
    int m_Row;
    int m_Col;
    QString m_InitialText;
    int m_LastKey = 0;
    bool m_ExitOnArrows;
    bool m_Ended = false;
};

} // namespace quenmark
