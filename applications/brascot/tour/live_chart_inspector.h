#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace brascot {

// The layout audit's look at the control program's live charts, as a person
// reads them during a test: the plot is large enough to read values off and
// each of its axes draws two ticks at least. Other widgets are passed over.
void InspectLiveChart(const QWidget& widget, std::vector<QString>& problems);

} // namespace brascot
