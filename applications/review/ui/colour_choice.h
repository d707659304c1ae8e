#pragma once

#include <QColor>

#include <functional>
#include <optional>

class QWidget;

namespace controls {
class CColorButton;
}

namespace review {

// A colour dialog: the colour chosen, none when cancelled.
using ChooseColor = std::function<std::optional<QColor>(const QColor& current)>;

// The standard colour dialog over `parent`.
ChooseColor StandardColorDialog(QWidget* parent);

// A "Color" button of a settings dialog showing `colour`; a click asks
// `choose` (as it is then) for a new one, stores it in `colour` and shows it.
// Both must outlive the button.
controls::CColorButton* ColorChoiceButton(QWidget* parent, QColor& colour, const ChooseColor& choose);

} // namespace review
