/*
 * Mirrors a tree model in the rows of a Qt tree widget, with a map from model item to row and a
 * pointer back from the row. Model changes arrive through the TreeStepView callbacks and end in
 * Paint; a current row moved by the user goes the other way, through OnCurrentItemChanged into the
 * model. Deletion may start on either side, and the back pointer and two flags stop it from
 * echoing between them.
 */
#include "controls/simple_tree_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace controls {

// A tree row that knows its model item; the widget deleting it (clear(),
// deleting a row) deletes the model item, so neither outlives the other.
class CSimpleTreeCtrl::Native : public QTreeWidgetItem
{
public:
    Native(CSimpleTreeCtrl& tree, TreeStepItem& item)
        : QTreeWidgetItem(QStringList{QString::fromStdString(item.Text())}), m_Tree(tree), m_Item(&item)
    {
    }
    ~Native() override
    {
        // Null when ItemRemoved has already cut the link: the deletion then came from the model,
        // which must not be asked again.
        if (m_Item)
            m_Tree.NativeDeleted(*this);
    }

    CSimpleTreeCtrl& m_Tree;
    TreeStepItem* m_Item;
};

CSimpleTreeCtrl::CSimpleTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The model keeps the selection; the rows only show it.
    setSelectionMode(QAbstractItemView::NoSelection);
    m_Model.SetView(this);
    connect(this, &QTreeWidget::currentItemChanged, this, &CSimpleTreeCtrl::OnCurrentItemChanged);
}

CSimpleTreeCtrl::~CSimpleTreeCtrl()
{
    // Must happen here, while the map and the model still exist: the base class destructor deletes
    // leftover rows, and their destructors would call into members already gone.
    m_Model.DeleteAllItems();
}

QTreeWidgetItem* CSimpleTreeCtrl::NativeItem(const TreeStepItem& item) const
{
    const auto it = m_Natives.find(&item);
    return it == m_Natives.end() ? nullptr : it->second;
}

TreeStepItem* CSimpleTreeCtrl::ItemOf(QTreeWidgetItem* native) const
{
    // Gives null for a null row, as when no row is current, and for a row of another class.
    auto* row = dynamic_cast<Native*>(native);
    return row ? row->m_Item : nullptr;
}

void CSimpleTreeCtrl::ItemAdded(TreeStepItem& item)
{
    auto* native = new Native(*this, item);
    // Registered before painting, since Paint finds the row through this map. A parent has to be
    // registered before its children for the same reason.
    m_Natives[&item] = native;
    if (item.Parent())
        NativeItem(*item.Parent())->addChild(native);
    else
        addTopLevelItem(native);
    Paint(item);
}

void CSimpleTreeCtrl::ItemRemoved(TreeStepItem& item)
{
    // Otherwise the next caret move would hand the removed item to Paint.
    if (m_PaintedCaret == &item)
        m_PaintedCaret = nullptr;
    const auto it = m_Natives.find(&item);
    if (it == m_Natives.end())
        return;
    Native* native = it->second;
    m_Natives.erase(it);
    native->m_Item = nullptr;
    // While the widget deletes a row, it deletes the rows under it itself.
    if (m_DeletingNative)
        return;
    // The row going moves the current row; that is no user's selection.
    m_QuietCurrent = true;
    delete native;
    m_QuietCurrent = false;
}

void CSimpleTreeCtrl::NativeDeleted(Native& native)
{
    // Tells ItemRemoved, reached from the model's deletion, to drop map entries without deleting
    // rows a second time.
    m_DeletingNative = true;
    m_Model.DeleteItem(*native.m_Item);
    m_DeletingNative = false;
}

void CSimpleTreeCtrl::ItemChanged(TreeStepItem& item)
{
    Paint(item);
}

void CSimpleTreeCtrl::ItemExpanded(TreeStepItem& item, bool expanded)
{
    if (QTreeWidgetItem* native = NativeItem(item))
        native->setExpanded(expanded);
}

void CSimpleTreeCtrl::CaretMoved(TreeStepItem& item)
{
    QTreeWidgetItem* native = NativeItem(item);
    if (!native)
        return;
    // setCurrentItem emits currentItemChanged before it returns; the flag keeps that from going
    // back to the model as a new selection.
    m_QuietCurrent = true;
    setCurrentItem(native);
    scrollToItem(native);
    m_QuietCurrent = false;
    if (TreeStepItem* before = std::exchange(m_PaintedCaret, &item))
        Paint(*before);
    Paint(item);
}

void CSimpleTreeCtrl::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (m_QuietCurrent)
        return;
    TreeStepItem* item = ItemOf(current);
    int modifiers = TreeStepModel::kNoModifier;
    if (m_EventModifiers & Qt::ControlModifier)
        modifiers |= TreeStepModel::kControl;
    if (m_EventModifiers & Qt::ShiftModifier)
        modifiers |= TreeStepModel::kShift;
    // The model goes first because Paint asks it for the caret: the old row then loses its black
    // ground and the new one gains it.
    m_Model.OnSelectionChanged(item, modifiers);
    if (TreeStepItem* before = std::exchange(m_PaintedCaret, item))
        Paint(*before);
    if (item)
        Paint(*item);
}

void CSimpleTreeCtrl::Paint(TreeStepItem& item)
{
    QTreeWidgetItem* native = NativeItem(item);
    if (!native)
        return;
    QBrush text(Qt::black);
    QBrush ground(Qt::white);
    // The caret is tested first, so a highlighted item that is also the caret shows black.
    if (m_Model.Caret() == &item) {
        text = QBrush(Qt::white);
        ground = QBrush(Qt::black);
    } else if (item.Highlighted()) {
        text = QBrush(Qt::white);
        ground = palette().highlight();
    }
    native->setForeground(0, text);
    native->setBackground(0, ground);
}

void CSimpleTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // Kept just while the base class handles the press, which is when the current row changes. A
    // row made current by code therefore counts as chosen without modifiers.
    m_EventModifiers = event->modifiers();
    QTreeWidget::mousePressEvent(event);
    m_EventModifiers = Qt::NoModifier;
}

void CSimpleTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    m_EventModifiers = event->modifiers();
    QTreeWidget::keyPressEvent(event);
    m_EventModifiers = Qt::NoModifier;
}

} // namespace controls
