/*
 * Lets the user pick one to four graphs with a single click. Each button carries a drawn icon of
 * its panes; a click stores the count, ticks that button alone and accepts the dialog. Closed
 * without a click, the dialog keeps the count it was opened with, so GetCount can be read either
 * way.
 */
#include "quenmark/data/data_layout_dlg.h"

#include "quenmark/data/data_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace quenmark {

namespace {

// n panes side by side, numbered from 1, outlined in blue on white.
QIcon PanesIcon(int count)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Each pane gets an equal share of 60 pixels, less a gap of 2: two panes are 28 wide and start
    // at x = 2 and x = 32.
    const double width = 60.0 / count;
    for (int i = 0; i < count; ++i) {
        const QRectF pane(2 + i * width, 12, width - 2, 40);
        painter.setPen(QPen(QColor(0, 90, 200), 2));
        painter.setBrush(Qt::white);
        painter.drawRect(pane);
        painter.setPen(Qt::black);
        painter.drawText(pane, Qt::AlignCenter, QString::number(i + 1));
    }
    return QIcon(pixmap);
}

} // namespace

DataLayoutDlg::DataLayoutDlg(int count, QWidget* parent)
    : controls::VeltraneColoredDialog(parent), m_Count(count)
{
    setWindowTitle(QStringLiteral("Graph Layout"));
    ApplyDataLook(*this);
    auto* layout = new QHBoxLayout(this);
    const QStringList names{QStringLiteral("One Graph"), QStringLiteral("Two Graphs"),
                            QStringLiteral("Three Graphs"), QStringLiteral("Four Graphs")};
    for (int n = 1; n <= 4; ++n) {
        auto* button = new QToolButton(this);
        button->setIcon(PanesIcon(n));
        button->setIconSize(QSize(64, 64));
        button->setText(names[n - 1]);
        button->setToolTip(names[n - 1]);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(true);
        button->setChecked(n == count);
        layout->addWidget(button);
        m_Buttons[static_cast<size_t>(n - 1)] = button;
        connect(button, &QToolButton::clicked, this, [this, n] {
            m_Count = n;
            // A click toggles a checkable button, so clicking the current count would untick it;
            // setting all four leaves just the chosen one ticked.
            for (int i = 1; i <= 4; ++i)
                Button(i)->setChecked(i == n);
            accept();
        });
    }
}

} // namespace quenmark
