/*
 * Turns a scroll request into the bar's new position by arithmetic alone; applying the result is
 * left to the caller.
 */
#include "quenmark/controls/core/chart_scroll_bar.h"

#include <algorithm>

namespace quenmark {

int ChartScrollPosition(int code, int old, int minimum, int maximum, int thumb)
{
    // The last page starts nine steps before the maximum.
    switch (code) {
    case kScrollLineUp:
        return old > minimum ? old - 1 : old;
    case kScrollLineDown:
        // With a maximum of 39 single steps stop at 30, where a page of ten ends on 39.
        return old < maximum - 9 ? old + 1 : old;
    case kScrollPageUp:
        return old > minimum ? std::max(old - 10, minimum) : old;
    case kScrollPageDown:
        return old < maximum - 9 ? std::min(old + 10, maximum) : old;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        return thumb;
    case kScrollTop:
        return 0;
    case kScrollBottom:
        return maximum;
    default:
        return old;
    }
}

} // namespace quenmark
