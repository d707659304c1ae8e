/*
 * Drives a progress window from a model that holds the title, range and position; each step goes
 * to the model first, and caption and bar are then refreshed from it. Two flags steer the window's
 * life. The cancelled flag, raised by the button or by an Escape during a pump, hides the window
 * and keeps later steps from showing it again. The destroyed flag is final: it is set once, after
 * the position is saved and the input hold released, and the setters do nothing from then on.
 */
#include "controls/progress_wnd.h"

#include "controls/progress_time_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace controls {

namespace {

constexpr int kWidth = 390;
constexpr int kTextLines = 4;
constexpr int kEdge = 2; // the 3-D edge around a button
const char* const kButtonCaption = " Cancel ";

QRect ToQRect(const orbisk::ImageRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

// Without a parent the window attaches itself to the application's active window, if there is one,
// so parentWidget() may be set even when the caller passed null.
CProgressWnd::CProgressWnd(QWidget* parent, const QString& title, bool smooth, orbisk::SettingsStore* profile)
    : QWidget(parent ? parent : QApplication::activeWindow(),
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_Model(title.toStdString()), m_Profile(profile)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::BusyCursor);
    const QFont font = QApplication::font("QMessageBox");
    m_Text = new QLabel(this);
    m_Text->setTextFormat(Qt::PlainText);
    m_Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Text->setFont(font);
    m_Bar = new TProgressTimeToComplete(smooth, this);
    m_Bar->setRange(m_Model.Lower(), m_Model.Upper());
    m_Bar->setValue(0);
    m_Button = new QPushButton(kButtonCaption, this);
    m_Button->setFont(font);
    connect(m_Button, &QPushButton::clicked, this, &CProgressWnd::OnCancel);

    const QFontMetrics metrics(font);
    const QString buttonText = QString(kButtonCaption) + "  ";
    const ProgressLayout layout =
        LayoutProgressWindow(kTextLines * metrics.lineSpacing(), kWidth,
                             metrics.horizontalAdvance(buttonText), metrics.height(), kEdge, kEdge);
    setFixedSize(layout.clientWidth, layout.clientHeight);
    m_Text->setGeometry(ToQRect(layout.text));
    m_Button->setGeometry(ToQRect(layout.button));
    m_Bar->setGeometry(ToQRect(layout.bar));
    // Shown first: the frame around the window is known only then.
    Show();
    Place(parentWidget());
}

CProgressWnd::~CProgressWnd()
{
    // Covers a window that was not closed before: the position is saved and the owner gets its
    // input back.
    DestroyWindow();
}

void CProgressWnd::Place(QWidget* parent)
{
    if (m_Profile) {
        std::vector<orbisk::ImageRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            // Right and bottom are one past the last pixel: a screen 1920 wide at 0 ends at 1920,
            // where QRect::right() would say 1919.
            screens.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        }
        if (const auto position = StoredWindowPosition(*m_Profile, screens)) {
            move(position->first, position->second);
            return;
        }
    }
    const QRect area =
        parent ? parent->window()->frameGeometry() : QGuiApplication::primaryScreen()->geometry();
    // The outer size, title bar included, is centred; this needs the window to have been shown
    // already.
    const QRect frame = frameGeometry();
    move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void CProgressWnd::Show()
{
    if (!m_Destroyed && !isVisible())
        show();
}

bool CProgressWnd::MakeModal()
{
    if (m_Destroyed)
        return false;
    // Only the first call takes a hold; calling again while modal leaves the existing one in
    // place.
    if (!m_Modal && parentWidget())
        m_Hold.emplace(*parentWidget());
    // Disabling a parent in Qt disables its child windows too, so this one has to be enabled again
    // after the hold is taken, or its Cancel button would be dead.
    setEnabled(true);
    m_Modal = true;
    return true;
}

void CProgressWnd::SetRange(int lower, int upper, int step)
{
    if (m_Destroyed)
        return;
    m_Model.SetRange(lower, upper, step);
    m_Bar->setRange(lower, upper);
}

int CProgressWnd::SetPos(int pos)
{
    if (m_Destroyed)
        return m_Model.Pos();
    // A step posted by a worker before it saw the cancel must not bring the window back.
    if (!m_Cancelled)
        Show();
    // The model comes first, because the caption's percentage is computed from its new position.
    const int previous = m_Model.SetPos(pos);
    setWindowTitle(QString::fromStdString(m_Model.Caption()));
    m_Bar->setValue(pos);
    m_Bar->update();
    return previous;
}

int CProgressWnd::StepProgress()
{
    return SetPos(m_Model.Pos() + m_Model.Step());
}

void CProgressWnd::SetText(const QString& text)
{
    if (!m_Destroyed)
        m_Text->setText(text);
}

QString CProgressWnd::Text() const
{
    return m_Text->text();
}

void CProgressWnd::PumpMessages(bool cancelOnEscape)
{
    if (m_Destroyed)
        return;
    if (m_Modal && !isActiveWindow())
        activateWindow();
    // The filter sits on the application, so an Escape meant for a different widget is caught as
    // well. It is removed right after the events have run, which limits the key to this pump.
    if (cancelOnEscape)
        qApp->installEventFilter(this);
    if (!m_Cancelled)
        QCoreApplication::processEvents();
    if (cancelOnEscape)
        qApp->removeEventFilter(this);
}

bool CProgressWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        OnCancel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CProgressWnd::OnCancel()
{
    // The position is saved while the window is still where the user put it. The flag goes up
    // before the window hides, so a step arriving afterwards finds it set.
    SaveWindowPosition();
    m_Cancelled = true;
    hide();
    // Queued, so the window is torn down in a later pass of the event loop and not in the middle
    // of the button's click. A window that is not modal is merely hidden here.
    if (m_Modal)
        QMetaObject::invokeMethod(this, &CProgressWnd::DestroyWindow, Qt::QueuedConnection);
    if (QWidget* owner = parentWidget())
        owner->window()->activateWindow();
    emit cancelled();
}

void CProgressWnd::DestroyWindow()
{
    if (m_Destroyed)
        return;
    // Must precede m_Destroyed, since SaveWindowPosition does nothing once that is set. The early
    // return above makes a second call, such as the destructor's, harmless to the stored position.
    SaveWindowPosition();
    m_Modal = false;
    m_Hold.reset();
    hide();
    m_Destroyed = true;
}

void CProgressWnd::SaveWindowPosition()
{
    // pos() counts from the frame's corner, as does move() in Place, so a stored position comes
    // back without a shift.
    if (m_Profile && !m_Destroyed)
        StoreWindowPosition(*m_Profile, pos().x(), pos().y());
}

} // namespace controls
