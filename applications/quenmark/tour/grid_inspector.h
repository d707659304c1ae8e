#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace quenmark {

// The layout audit's look at the analysis program's tables, cell by cell as
// the grid draws them: each shown text cell, headings included, has room for
// its text inside its edges and margins (a heading drawn shortened, "Det...",
// is a finding) and is no shorter than its font. Other widgets are passed over.
void InspectGrid(const QWidget& widget, std::vector<QString>& problems);

} // namespace quenmark
