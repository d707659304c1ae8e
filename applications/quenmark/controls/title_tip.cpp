/*
 * Shows a cell's full text in a separate top-level window and passes input on to the widgets
 * beneath. Show places the window from owner coordinates and stores the area in which the mouse
 * may stay. Mouse and key handlers hide the tip first, then send a copy of the event to its new
 * target. Moves inside the stored area are absorbed.
 */
#include "quenmark/controls/title_tip.h"

#include "quenmark/controls/core/grid_title_tip_rule.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quenmark {

// The base class gets no parent, so the owner serves for coordinates and lookups and does not
// delete the tip.
CTitleTip::CTitleTip(QWidget* parent)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      m_Owner(parent)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("titleTip"));
}

void CTitleTip::Show(const QRect& titleRect, const QString& text, int xOffset, const QRect& hoverRect,
                     const QFont& font, const QColor& textColour, const QColor& backColour)
{
    // A visible tip keeps its text and place until hidden, and none appears while no widget of the
    // application has the focus.
    if (titleRect.isEmpty() || isVisible() || !QApplication::focusWidget())
        return;
    const QString shown = QLatin1Char(' ') + text + QLatin1Char(' ');
    const int width = QFontMetrics(font).horizontalAdvance(shown);
    // QRect's right() and bottom() are inclusive, so one is added: left 10 and width 60 give
    // right() 69 and an edge of 70.
    const std::optional<GridRect> place =
        TitleTipPlacement({titleRect.left(), titleRect.top(), titleRect.right() + 1, titleRect.bottom() + 1},
                          width, xOffset);
    if (!place)
        return;
    // Kept in owner coordinates, one pixel larger at the right and bottom; an invalid hover area
    // falls back to the title.
    m_Hover = (hoverRect.isValid() ? hoverRect : titleRect).adjusted(0, 0, 1, 1);
    m_Text = shown;
    m_TextColour = textColour;
    m_BackColour = backColour;
    setFont(font);
    const QPoint topLeft = m_Owner->mapToGlobal(QPoint(place->left, place->top));
    setGeometry(QRect(topLeft, QSize(place->Width(), place->Height())));
    show();
    raise();
}

void CTitleTip::Hide()
{
    hide();
}

void CTitleTip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_BackColour.isValid() ? m_BackColour : palette().color(QPalette::ToolTipBase));
    painter.setPen(m_TextColour.isValid() ? m_TextColour : palette().color(QPalette::ToolTipText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_Text);
}

void CTitleTip::PassOn(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    // Hiding comes first, or the lookup could find the tip itself.
    hide();
    QWidget* target = QApplication::widgetAt(global.toPoint());
    if (!target && m_Owner)
        target = m_Owner->childAt(m_Owner->mapFromGlobal(global.toPoint()));
    if (!target || target == this)
        return;
    // The position is mapped again for the target; a local copy is enough because sendEvent
    // delivers before it returns.
    QMouseEvent copy(event->type(), target->mapFromGlobal(global), global, event->button(), event->buttons(),
                     event->modifiers());
    QApplication::sendEvent(target, &copy);
}

void CTitleTip::mousePressEvent(QMouseEvent* event)
{
    PassOn(event);
}

void CTitleTip::mouseReleaseEvent(QMouseEvent* event)
{
    PassOn(event);
}

void CTitleTip::mouseDoubleClickEvent(QMouseEvent* event)
{
    PassOn(event);
}

void CTitleTip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_Hover.contains(m_Owner->mapFromGlobal(event->globalPosition().toPoint())))
        PassOn(event);
}

void CTitleTip::keyPressEvent(QKeyEvent* event)
{
    hide();
    // Keys follow the focus, not the pointer, since the tip does not take the focus.
    if (QWidget* target = QApplication::focusWidget(); target && target != this) {
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(target, &copy);
    }
}

} // namespace quenmark
