#pragma once

#include "quenmark/controls/core/grid_cell.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace quenmark {

class CComboEdit;
class CGridCtrl;

// The drop-down list over a combo cell, open from the start. The option that
// begins with the cell's text (in any case) is chosen at first. A list
// without a text part (CBS_DROPDOWNLIST) ends as soon as an option is
// chosen, the one already shown included; with one (CBS_DROPDOWN) the key
// that started the edit goes to the text as CComboEdit takes it. Ctrl with
// an arrow or page key, Tab, Enter and Escape (which puts the initial text
// back) leave it; so does losing the focus to another window. At its end it
// stores the chosen index (-1 for none) and hands the grid one end record
// with its text and the key that ended it.
class CInPlaceList final : public QComboBox, public GridListEditor
{
    Q_OBJECT
public:
    CInPlaceList(CGridCtrl& grid, const QRect& rect, uint32_t style, int row, int col,
                 const std::vector<std::string>& options, const QString& initialText, int firstKey);

    void SendKey(int key) override;
    void EndEdit() override;
    int GetStoredSelection() const override { return m_StoredSelection; }
    // The text part; null for CBS_DROPDOWNLIST.
    CComboEdit* EditPart() const { return m_Edit; }
    int LastKey() const { return m_LastKey; }
    // The width of the opened list: the widest option, a scroll bar and a
    // digit, at most 200 pixels.
    int GetCorrectDropWidth() const;

    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Ends the edit with the key as its last key, by giving the focus back to the grid.
    void Leave(int key);

    CGridCtrl& m_Grid;
    CComboEdit* m_Edit = nullptr;
    int m_Row;
    int m_Col;
    QString m_InitialText;
    int m_InitialIndex;
    int m_LastKey = 0;
    int m_StoredSelection = -1;
    bool m_Ended = false;
};

} // namespace quenmark
