#pragma once

class QWidget;

namespace quenmark {

// The analysis windows' look: background RGB(250, 250, 250), read-only
// edits RGB(238, 238, 238), black text.
void ApplyDataLook(QWidget& widget);

} // namespace quenmark
