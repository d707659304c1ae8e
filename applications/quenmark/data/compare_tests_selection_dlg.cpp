/*
 * Offers the tests as a two-level tree of check boxes, each test above its curve fits, and turns
 * the checked tests into a selection list on OK. The constructor builds the tree; later changes to
 * a box come in through OnItemChanged, which passes a parent's state down to its children. accept
 * reads the boxes just once, when OK is pressed.
 */
#include "quenmark/data/compare_tests_selection_dlg.h"

#include "platform/ui_service.h"

#include <QDialogButtonBox>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quenmark {

namespace {

// Qt draws a box only for an item that has a check state, so Unchecked is set explicitly. The item
// has no owner until it is added to a parent or to the tree.
QTreeWidgetItem* CheckableItem(const std::string& text)
{
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

} // namespace

CompareTestsSelectionDlg::CompareTestsSelectionDlg(const ComparableTestMap& tests, orbisk::UiService& ui,
                                                   QWidget* parent)
    : QDialog(parent), m_Ui(ui), m_Tree(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Select Tests To Compare"));
    m_Tree->setHeaderHidden(true);
    m_Tree->setRootIsDecorated(true);
    for (const auto& [name, panels] : tests) {
        QTreeWidgetItem* test = CheckableItem(name);
        // Sorts pointers, since `tests` is const and its panels need not be copied. The stable
        // sort keeps panels of one axis in their given order: axes 2, 0, 2 become 0, 2, 2.
        std::vector<const AxisPanelData*> byAxis;
        for (const AxisPanelData& panel : panels)
            byAxis.push_back(&panel);
        std::stable_sort(byAxis.begin(), byAxis.end(),
                         [](const AxisPanelData* a, const AxisPanelData* b) { return a->axis < b->axis; });
        for (const AxisPanelData* panel : byAxis)
            for (const std::string& fit : panel->GetCurveFitNames())
                test->addChild(CheckableItem(fit));
        m_Tree->addTopLevelItem(test);
    }
    // Connected after the tree is filled, so building it does not call the handler.
    connect(m_Tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this reaches the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Tree);
    layout->addWidget(buttons);
}

void CompareTestsSelectionDlg::OnItemChanged(QTreeWidgetItem* item)
{
    // A fit has no children, so changing its box does not touch the test above it.
    if (item->childCount() > 0)
        SetChildrenChecked(item, item->checkState(0) == Qt::Checked);
}

void CompareTestsSelectionDlg::SetChildrenChecked(QTreeWidgetItem* item, bool checked)
{
    // Setting a child's box would emit itemChanged and enter OnItemChanged again. Each blocker
    // restores the state it found, so the signals stay off through the recursion until the
    // outermost call returns.
    const QSignalBlocker quiet(m_Tree);
    if (checked)
        item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        if (item->child(i)->childCount() > 0)
            SetChildrenChecked(item->child(i), checked);
    }
}

void CompareTestsSelectionDlg::accept()
{
    TestSelectionList selection;
    for (int i = 0; i < m_Tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* test = m_Tree->topLevelItem(i);
        if (test->checkState(0) != Qt::Checked)
            continue;
        TestSelection entry{test->text(0).toStdString(), {}};
        for (int k = 0; k < test->childCount(); ++k)
            entry.curveFits.push_back(test->child(k)->text(0).toStdString());
        selection.push_back(std::move(entry));
    }
    // The list is still local here, so a refused OK leaves m_Selection as it was and the dialog
    // open.
    if (selection.empty()) {
        m_Ui.MessageBox("Error: No tests selected", "", orbisk::MB_OK);
        return;
    }
    // Stored before the dialog closes, so whoever reacts to the accepted signal finds it in place.
    m_Selection = std::move(selection);
    QDialog::accept();
}

} // namespace quenmark
