/*
 * Asks for a colour through a replaceable function and keeps a button and the caller's colour
 * variable in step.
 */
#include "review/ui/colour_choice.h"

#include "controls/color_button.h"

#include <QColorDialog>

namespace review {

ChooseColor StandardColorDialog(QWidget* parent)
{
    return [parent](const QColor& current) -> std::optional<QColor> {
        // Cancelling makes getColor return an invalid colour, which becomes none.
        const QColor chosen = QColorDialog::getColor(current, parent);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
}

controls::CColorButton* ColorChoiceButton(QWidget* parent, QColor& colour, const ChooseColor& choose)
{
    auto* button = new controls::CColorButton(parent);
    button->setText("Color");
    button->SetColors(Qt::black, colour, Qt::black, colour);
    // Captures references, so later changes to `choose` take effect. An empty `choose` acts like a
    // cancelled dialog and leaves the colour alone.
    QObject::connect(button, &QPushButton::clicked, button, [button, &colour, &choose] {
        if (const std::optional<QColor> chosen = choose ? choose(colour) : std::nullopt) {
            colour = *chosen;
            button->SetColors(Qt::black, colour, Qt::black, colour);
        }
    });
    return button;
}

} // namespace review
