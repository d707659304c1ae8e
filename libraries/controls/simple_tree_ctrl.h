#pragma once

#include "controls/core/tree_step_model.h"

#include <QTreeWidget>

#include <unordered_map>

namespace controls {

// The image tree of the review browser over a QTreeWidget. TreeStepModel holds
// the items, the multi-selection and the stepping; this window shows them:
// listed items white on the highlight colour, the view's own selection (the
// caret) white on black. Ctrl and Shift are read from the click or key that
// moved the selection. Clearing the widget's items deletes the model's too.
class CSimpleTreeCtrl : public QTreeWidget, private TreeStepView
{
    Q_OBJECT
public:
    explicit CSimpleTreeCtrl(QWidget* parent = nullptr);
    ~CSimpleTreeCtrl() override;

    TreeStepModel& Model() { return m_Model; }
    TreeStepItem& AddItem(std::unique_ptr<TreeStepItem> item, TreeStepItem* parent = nullptr)
    {
        return m_Model.AddItem(std::move(item), parent);
    }
    QTreeWidgetItem* NativeItem(const TreeStepItem& item) const;
    TreeStepItem* ItemOf(QTreeWidgetItem* native) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Native;

    void ItemAdded(TreeStepItem& item) override;
    void ItemRemoved(TreeStepItem& item) override;
    void ItemChanged(TreeStepItem& item) override;
    void ItemExpanded(TreeStepItem& item, bool expanded) override;
    void CaretMoved(TreeStepItem& item) override;

    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void NativeDeleted(Native& native);
    void Paint(TreeStepItem& item);

    TreeStepModel m_Model;
    std::unordered_map<const TreeStepItem*, Native*> m_Natives;
    TreeStepItem* m_PaintedCaret = nullptr;
    Qt::KeyboardModifiers m_EventModifiers;
    // Set while the tree itself moves the current row: no selection change then.
    bool m_QuietCurrent = false;
    bool m_DeletingNative = false;
};

// The browser's tree: the same control; it is flat when its model is.
using MyNewTreeCtrl = CSimpleTreeCtrl;

} // namespace controls
