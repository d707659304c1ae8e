/*
 * Gives a widget a near-white window colour and black text, and has it fill its own background
 * with them.
 */
#include "quenmark/data/data_look.h"

#include <QPalette>
#include <QWidget>

namespace quenmark {

void ApplyDataLook(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    palette.setColor(QPalette::WindowText, Qt::black);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace quenmark
