/*
 * Wraps a combo box in a small container widget and puts that into the toolbar, either in place of
 * an existing action or at the end.
 */
#include "controls/toolbar_with_combo.h"

#include "controls/smart_combo_box.h"

#include <QHBoxLayout>

namespace controls {

CToolBarWithCombo::CToolBarWithCombo(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

QAction* CToolBarWithCombo::CreateComboBox(CSmartComboBox* combo, int index, int commandId, int width,
                                           int xOffset)
{
    if (combo == nullptr)
        return nullptr;
    // The place holds the offset and the box, so the box keeps its distance
    // from the buttons before it.
    auto* place = new QWidget(this);
    auto* layout = new QHBoxLayout(place);
    layout->setContentsMargins(xOffset, 0, 0, 0);
    // The container is now the box's parent and deletes it; m_Combo merely points to it.
    combo->setParent(place);
    combo->setFixedWidth(width);
    layout->addWidget(combo);
    layout->addStretch();
    const QList<QAction*> items = actions();
    QAction* placeAction = nullptr;
    if (index >= 0 && index < items.size()) {
        QAction* replaced = items[index];
        // The old action is the anchor for the insertion, so it has to be in the bar still.
        // Removing it afterwards leaves the container at `index`.
        placeAction = insertWidget(replaced, place);
        removeAction(replaced);
    } else {
        placeAction = addWidget(place);
    }
    placeAction->setData(commandId);
    m_Combo = combo;
    return placeAction;
}

} // namespace controls
