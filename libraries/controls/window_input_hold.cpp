#include "controls/window_input_hold.h"

namespace controls {

namespace {

// The holds on a window are counted on the window itself: every owner of a
// hold (progress windows, busy runners) shares one count.
const char* const kHolds = "inputHolds";

} // namespace

WindowInputHold::WindowInputHold(QWidget& widget)
{
    QWidget* window = widget.window();
    const int holds = window->property(kHolds).toInt();
    if (holds == 0 && !window->isEnabled())
        return;
    window->setProperty(kHolds, holds + 1);
    window->setEnabled(false);
    m_Window = window;
}

WindowInputHold::~WindowInputHold()
{
    if (!m_Window)
        return;
    const int holds = m_Window->property(kHolds).toInt() - 1;
    m_Window->setProperty(kHolds, holds);
    if (holds == 0)
        m_Window->setEnabled(true);
}

} // namespace controls
