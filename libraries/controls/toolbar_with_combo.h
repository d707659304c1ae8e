#pragma once

#include <QToolBar>

namespace controls {

class CSmartComboBox;

// A toolbar that hosts a combo box in place of one of its buttons.
class CToolBarWithCombo : public QToolBar
{
    Q_OBJECT
public:
    explicit CToolBarWithCombo(const QString& title, QWidget* parent = nullptr);

    // Puts `combo` at the place of the item at `index` (appended when the bar
    // has fewer items), `width` wide with `xOffset` pixels of space before it;
    // the place's action gets `commandId` as its data. Returns that action; null
    // for a null combo.
    QAction* CreateComboBox(CSmartComboBox* combo, int index, int commandId, int width, int xOffset);
    CSmartComboBox* ComboBox() const { return m_Combo; }

private:
    CSmartComboBox* m_Combo = nullptr;
};

} // namespace controls
