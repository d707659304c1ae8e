#pragma once

class QWidget;

namespace controls {

// Makes `page` a frame around a scroll area that fills it, and returns the
// widget to build the page's content in. The content takes the page's whole
// room while that is enough for it; on a screen lower than the content needs
// the page scrolls up and down instead of squeezing it (sideways only when
// the content is wider than the page, which a page should never be). A
// dialog opens at its content's size as far as its screen allows.
QWidget* MakeScrolledPage(QWidget& page);

} // namespace controls
