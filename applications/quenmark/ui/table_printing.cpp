#include "quenmark/ui/table_printing.h"

#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/print_table_choice.h"

#include <QWidget>

namespace quenmark {

CGridCtrl* PrintedTableOf(QWidget& page)
{
    const QList<CGridCtrl*> tables = page.findChildren<CGridCtrl*>();
    // The page's own focus: where the user worked last, even while a menu has the keyboard.
    const QWidget* focus = page.focusWidget();
    std::vector<PrintableTable> states;
    states.reserve(tables.size());
    for (const CGridCtrl* table : tables) {
        PrintableTable state;
        state.shown = table->window() == page.window() && table->isVisibleTo(&page);
        state.focused = focus && (focus == table || table->isAncestorOf(focus));
        states.push_back(state);
    }
    const std::optional<std::size_t> chosen = ChoosePrintedTable(states);
    return chosen ? tables[static_cast<qsizetype>(*chosen)] : nullptr;
}

} // namespace quenmark
