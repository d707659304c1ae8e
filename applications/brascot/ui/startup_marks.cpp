/*
 * Reports on standard error the first paint of a widget, through an event filter that is the
 * widget's child and removes itself after one line.
 */
#include "brascot/ui/startup_marks.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace brascot {
namespace {

// Writes its line at the widget's first paint, then goes.
class FirstPaintMark final : public QObject
{
public:
    FirstPaintMark(QWidget& widget, const char* what)
        : QObject(&widget), m_Line(std::string("startup: ") + what)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            std::fprintf(stderr, "%s\n", m_Line.c_str());
            std::fflush(stderr);
            // Deletion waits for the event loop, because this object is still inside its own
            // eventFilter.
            deleteLater();
        }
        // False passes the paint on to the widget.
        return false;
    }

private:
    std::string m_Line;
};

} // namespace

void MarkFirstPaint(QWidget& widget, const char* what)
{
    // Only presence counts: a value of 0 switches it on too.
    if (std::getenv("BRASCOT_STARTUP_MARKS") != nullptr)
        new FirstPaintMark(widget, what);
}

} // namespace brascot
