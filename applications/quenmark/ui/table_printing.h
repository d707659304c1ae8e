#pragma once

class QWidget;

namespace quenmark {

class CGridCtrl;

// The table of a window's shown page that the print commands print (see
// ChoosePrintedTable); null when the page shows none. Tables in windows of
// their own (dialogs) are not the page's.
CGridCtrl* PrintedTableOf(QWidget& page);

} // namespace quenmark
