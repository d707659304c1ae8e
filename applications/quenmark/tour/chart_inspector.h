#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace quenmark {

// The layout audit's look at the analysis program's charts, as a person reads
// them: a chart with points shows them over axes that span something, its
// plot is large enough to read, and its title, axis labels and tick labels
// are whole and apart. Other widgets are passed over.
void InspectChart(const QWidget& widget, std::vector<QString>& problems);

} // namespace quenmark
