#pragma once

#include "quenmark/core/summary_doc.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace orbisk {
class UiService;
}

namespace quenmark {

// "Select Tests To Compare": a tree of the tests with results, each with the
// curve fits of its axis panels under it. Ticking a test ticks its fits;
// OK takes the ticked tests with every fit listed under them.
class CompareTestsSelectionDlg final : public QDialog
{
    Q_OBJECT
public:
    CompareTestsSelectionDlg(const ComparableTestMap& tests, orbisk::UiService& ui,
                             QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_Tree; }
    // The ticked tests after OK; empty otherwise.
    TestSelectionList GetSelection() const { return m_Selection; }

    void accept() override;

private:
    void OnItemChanged(QTreeWidgetItem* item);
    void SetChildrenChecked(QTreeWidgetItem* item, bool checked);

    orbisk::UiService& m_Ui;
    QTreeWidget* m_Tree;
    TestSelectionList m_Selection;
};

} // namespace quenmark
