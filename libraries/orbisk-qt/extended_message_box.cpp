/*
 * Shows a modal Qt dialog described by a MessageBoxRequest and reduces the way it ends to one
 * integer. Ask builds the box on the stack and runs it; the constructor fixes the caption and the
 * two counts before BuildLayout makes the widgets and timers, and showEvent starts the countdowns.
 * Button clicks, Escape, the close button and the last auto-close tick end in End, which stores
 * m_Answer and closes the dialog. The timers must exist before any of these handlers run, since
 * End and StopAutoClose use them unchecked.
 */
#include "orbisk-qt/extended_message_box.h"

#include "platform/program_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace orbisk {
namespace {

// Built-in button texts by slot; callers replace them slot by slot.
constexpr std::array<const char*, 19> kBuiltInTexts = {"&Abort",
                                                       "Cancel",
                                                       "&Continue",
                                                       "Don't ask me again",
                                                       "Don't tell me again",
                                                       "Don't show again",
                                                       "&Help",
                                                       "&Ignore",
                                                       "I&gnore All",
                                                       "&No",
                                                       "N&o to All",
                                                       "OK",
                                                       "Re&port",
                                                       "&Retry",
                                                       "&Skip",
                                                       "S&kip All",
                                                       "&Try Again",
                                                       "&Yes",
                                                       "Y&es to All"};
// Index of "Re&port" in the table above. ButtonText skips it in replacementTexts, because the
// Report text comes from the request's reportText instead.
constexpr int kReportSlot = 12;
// Lies above the ids of the answer buttons, so SetAnswerButtonsEnabled leaves Report alone;
// OnCommand handles it without ending the box.
constexpr int kReportId = 301;
const QString kHyphenLine = QStringLiteral("---------------------------\r\n");

// The numbers are indexes into kBuiltInTexts and also into the caller's replacementTexts, so the
// table order, this switch and the callers must change together: IDYES gives 17, which is "&Yes".
// Slots 3 to 5 belong to the check box and have no id here.
int SlotOfId(int id)
{
    switch (id) {
    case IDABORT:
        return 0;
    case IDCANCEL:
        return 1;
    case IDCONTINUE:
        return 2;
    case IDIGNORE:
        return 7;
    case IDIGNOREALL:
        return 8;
    case IDNO:
        return 9;
    case IDNOTOALL:
        return 10;
    case IDOK:
        return 11;
    case IDRETRY:
        return 13;
    case IDSKIP:
        return 14;
    case IDSKIPALL:
        return 15;
    case IDTRYAGAIN:
        return 16;
    case IDYES:
        return 17;
    case IDYESTOALL:
        return 18;
    default:
        return -1;
    }
}

// Absurd counts are taken as a typing slip for 10 seconds.
int LimitCount(int seconds)
{
    // 999 stays 999 and 1000 becomes 10. Zero and negative values pass through, and the countdowns
    // take them as switched off.
    return seconds >= 1000 ? 10 : seconds;
}

// Red sits in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue. Going unsigned
// first makes the shifts bring in zeros for a negative value.
QColor FromColorRef(int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QStyle::StandardPixmap IconOf(uint32_t flags)
{
    // The icon is a number in these four bits, not a set of separate flags, so it is compared as a
    // whole. BuildLayout asks only when the field is not zero.
    switch (flags & 0xF0) {
    case MB_ICONHAND:
        return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION:
        return QStyle::SP_MessageBoxQuestion;
    case MB_ICONINFORMATION:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxWarning;
    }
}

// A system-modal error goes to the plain box: the standard button set only.
MessageBoxRequest PlainRequest(const MessageBoxRequest& request)
{
    MessageBoxRequest plain;
    plain.text = request.text;
    plain.caption = request.caption;
    // Extra button and check box bits are masked out here. The button list, the countdowns and the
    // report callback are simply not copied, so they keep the defaults of a fresh request.
    plain.flags = request.flags & (0xF | 0xF0 | 0xF00 | MB_SYSTEMMODAL | MB_TOPMOST | MB_NOSOUND);
    return plain;
}

} // namespace

ExtendedMessageBox::ExtendedMessageBox(const MessageBoxRequest& request, QWidget* owner)
    : QDialog(owner), m_Request(request)
{
    // The limits go in first because the running counts below are copied from these fields.
    // BuildLayout comes last, since it reads the caption and the disabled count.
    m_Request.autoCloseSeconds = LimitCount(m_Request.autoCloseSeconds);
    m_Request.disabledSeconds = LimitCount(m_Request.disabledSeconds);
    // A box given no title carries the program's, never a word of its own.
    m_Caption = QString::fromStdString(m_Request.caption.empty() ? ProgramName() : m_Request.caption);
    m_AutoCloseCount = m_Request.autoCloseSeconds;
    m_DisabledCount = m_Request.disabledSeconds;
    BuildLayout();
}

// Blocks in exec until End has run. The answer is read from the box and not from exec, which gives
// Accepted however the box ended. The box keeps its own copy of the request, so the temporary from
// PlainRequest may go once the constructor returns.
int ExtendedMessageBox::Ask(QWidget* owner, const MessageBoxRequest& request)
{
    const bool plain = (request.flags & (MB_SYSTEMMODAL | MB_ICONHAND)) == (MB_SYSTEMMODAL | MB_ICONHAND);
    ExtendedMessageBox box(plain ? PlainRequest(request) : request, owner);
    box.exec();
    return box.Answer();
}

// A replacement counts only if the caller's vector reaches that slot and the text there is not
// empty, so a short or partly filled vector leaves the other buttons with their built-in texts.
QString ExtendedMessageBox::ButtonText(int slot) const
{
    if (slot != kReportSlot && slot < static_cast<int>(m_Request.replacementTexts.size()) &&
        !m_Request.replacementTexts[slot].empty())
        return QString::fromStdString(m_Request.replacementTexts[slot]);
    return QString::fromLatin1(kBuiltInTexts[slot]);
}

// Creates the widgets in the order they appear, then the timers, which stay stopped until
// showEvent. The default button has to be known before its text can carry the countdown.
void ExtendedMessageBox::BuildLayout()
{
    const uint32_t flags = m_Request.flags;
    // CustomizeWindowHint switches off the usual title bar extras, so the close button appears
    // only where it is added below. It leads to reject() like Escape, hence the same condition.
    Qt::WindowFlags windowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (EscapeAnswer() != 0)
        windowFlags |= Qt::WindowCloseButtonHint;
    if (flags & (MB_TOPMOST | MB_SYSTEMMODAL))
        windowFlags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(windowFlags);
    setWindowTitle(m_Caption);
    // The position 0, 0 means that none was given, and placing the window is left to Qt.
    if (m_Request.x != 0 || m_Request.y != 0)
        move(m_Request.x, m_Request.y);

    auto* layout = new QVBoxLayout(this);
    auto* message = new QWidget(this);
    auto* messageLayout = new QHBoxLayout(message);
    if (flags & 0xF0) {
        auto* icon = new QLabel(message);
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(IconOf(flags), nullptr, this).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        messageLayout->addWidget(icon);
    }
    m_TextLabel = new QLabel(message);
    // A label guesses the format by default; fixed to plain text, a message with angle brackets is
    // shown as written and not as markup.
    m_TextLabel->setTextFormat(Qt::PlainText);
    m_TextLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_TextLabel->setText(QString::fromStdString(m_Request.text));
    m_TextLabel->setWordWrap(true);
    // The cap is a third of the screen for narrow text, else half plus 80: on a screen 1920 wide,
    // 640 or 1040.
    const QRect screen = this->screen()->geometry();
    const int maxWidth = (m_Request.options & MBO_NARROWTEXT) ? screen.width() / 3 : screen.width() / 2 + 80;
    // Width of the longest line without wrapping. A text 300 wide gets a minimum of 302 and stays
    // on its lines; one 3000 wide gets the cap as both minimum and maximum, and wraps there.
    const int naturalWidth =
        m_TextLabel->fontMetrics().boundingRect(QRect(), Qt::TextExpandTabs, m_TextLabel->text()).width();
    m_TextLabel->setMinimumWidth(std::min(naturalWidth + 2, maxWidth));
    m_TextLabel->setMaximumWidth(maxWidth);
    messageLayout->addWidget(m_TextLabel, 1);
    // -1 stands for "not given". The text colour is looked at only together with a background
    // colour.
    if (m_Request.backgroundColor != -1) {
        QPalette palette = message->palette();
        palette.setColor(QPalette::Window, FromColorRef(m_Request.backgroundColor));
        if (m_Request.textColor != -1)
            palette.setColor(QPalette::WindowText, FromColorRef(m_Request.textColor));
        message->setPalette(palette);
        // A child widget does not paint its background by itself, so the palette colour would not
        // show without this.
        message->setAutoFillBackground(true);
    }
    layout->addWidget(message);

    auto* row = new QHBoxLayout;
    row->addStretch();
    const std::vector<int> ids = MessageBoxButtonIds(m_Request);
    // Custom texts are found by distance from IDCUSTOM1: the second line belongs to IDCUSTOM1 + 1.
    // An id past the end of the list gets an empty text.
    const QStringList custom = QString::fromStdString(m_Request.buttonList).split(QLatin1Char('\n'));
    m_DefaultId = MessageBoxDefaultButtonId(m_Request);
    // Each button goes through here, so m_Buttons holds them in the order of the row, which
    // CopyText relies on. The id is captured by value because the click comes long after this
    // call.
    auto addButton = [&](int id, const QString& text) {
        auto* button = new QPushButton(text, this);
        // Otherwise the button with the focus would take over as default, and Enter would no
        // longer press m_DefaultButton.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        row->addWidget(button);
        m_Buttons.push_back({id, button});
        return button;
    };
    for (int id : ids) {
        const QString text =
            m_Request.buttonList.empty() ? ButtonText(SlotOfId(id)) : custom.value(id - IDCUSTOM1);
        QPushButton* button = addButton(id, text);
        // The text is kept apart from the button, whose label gets the seconds appended during the
        // countdown.
        if (id == m_DefaultId) {
            m_DefaultButton = button;
            m_DefaultText = text;
        }
    }
    // Added after the loop, so Report stands last and cannot become the default. Its text is cut
    // to 99 characters.
    if (m_Request.reportCallback) {
        const QString text = m_Request.reportText.empty()
                                 ? QString::fromLatin1(kBuiltInTexts[kReportSlot])
                                 : QString::fromStdString(m_Request.reportText).left(99);
        addButton(kReportId, text);
    }
    // With a stretch on both sides the buttons are centred; with the first one alone they are
    // pushed to the right.
    if (!(m_Request.options & MBO_RIGHTALIGN))
        row->addStretch();
    layout->addLayout(row);
    // Relies on the default id being one of the ids in the row; otherwise the pointer would still
    // be null.
    m_DefaultButton->setDefault(true);

    // With several bits set the first in this order wins. CheckBoxBit tests them in the same
    // order, so the text shown and the bit returned belong together.
    int checkSlot = -1;
    if (flags & MB_DONOTASKAGAIN)
        checkSlot = 3;
    else if (flags & MB_DONOTTELLAGAIN)
        checkSlot = 4;
    else if (flags & MB_DONOTSHOWAGAIN)
        checkSlot = 5;
    if (checkSlot >= 0) {
        m_CheckBox = new QCheckBox(ButtonText(checkSlot), this);
        connect(m_CheckBox, &QCheckBox::toggled, this, [this] { StopAutoClose(); });
        layout->addWidget(m_CheckBox);
    }
    // The dialog follows its layout's size and cannot be resized by hand, so it also adapts when
    // the countdown changes a label.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Must follow the creation of the widgets: a child added later would not report its mouse
    // presses to eventFilter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    if (m_DisabledCount > 0)
        SetAnswerButtonsEnabled(false);

    m_AutoCloseTimer = new QTimer(this);
    m_AutoCloseTimer->setInterval(1000);
    connect(m_AutoCloseTimer, &QTimer::timeout, this, &ExtendedMessageBox::AutoCloseTick);
    m_DisabledTimer = new QTimer(this);
    m_DisabledTimer->setInterval(1000);
    connect(m_DisabledTimer, &QTimer::timeout, this, &ExtendedMessageBox::DisabledTick);
}

void ExtendedMessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance after minimizing, and must not
    // beep again or touch the countdowns.
    if (m_Answer != -1 || event->spontaneous())
        return;
    m_DefaultButton->setFocus();
    if (m_AutoCloseCount > 0 && !m_AutoCloseTimer->isActive())
        m_AutoCloseTimer->start();
    if (m_DisabledCount > 0 && !m_DisabledTimer->isActive())
        m_DisabledTimer->start();
    if (!(m_Request.flags & MB_NOSOUND))
        QApplication::beep();
    raise();
    activateWindow();
}

// Null for an id that is not in the row, such as a standard id in a box with a custom list.
QPushButton* ExtendedMessageBox::Button(int id) const
{
    for (const ButtonEntry& entry : m_Buttons) {
        if (entry.id == id)
            return entry.button;
    }
    return nullptr;
}

// Gives the bit itself, ready to be combined with a button id, or 0 with no check box or no tick.
int ExtendedMessageBox::CheckBoxBit() const
{
    if (!m_CheckBox || !m_CheckBox->isChecked())
        return 0;
    for (uint32_t bit : {MB_DONOTASKAGAIN, MB_DONOTTELLAGAIN, MB_DONOTSHOWAGAIN}) {
        if (m_Request.flags & bit)
            return static_cast<int>(bit);
    }
    return 0;
}

// A custom button list replaces the standard set, so even MB_OKCANCEL has no Cancel when a list is
// given.
bool ExtendedMessageBox::HasCancel() const
{
    switch (m_Request.flags & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE:
    case MB_SKIPSKIPALLCANCEL:
    case MB_IGNOREIGNOREALLCANCEL:
        return m_Request.buttonList.empty();
    default:
        return false;
    }
}

// What Escape and the close button answer; 0 when the box ignores them.
int ExtendedMessageBox::EscapeAnswer() const
{
    // Cancel wins where there is one, and a plain OK box answers IDOK. MB_YESNO and boxes with a
    // custom list give 0, so the user has to choose a button.
    if (HasCancel())
        return IDCANCEL;
    return (m_Request.flags & 0xF) == MB_OK && m_Request.buttonList.empty() ? IDOK : 0;
}

// The bound takes in the four custom ids and leaves out kReportId, so Report can be used while the
// answers are held back.
void ExtendedMessageBox::SetAnswerButtonsEnabled(bool enabled)
{
    for (const ButtonEntry& entry : m_Buttons) {
        if (entry.id <= IDCUSTOM1 + 3)
            entry.button->setEnabled(enabled);
    }
}

// Report calls back with the message text and leaves the box open. The countdown has been stopped
// by then and does not resume, so the box cannot close itself while the user is busy with the
// report.
void ExtendedMessageBox::OnCommand(int id)
{
    StopAutoClose();
    if (id == kReportId) {
        m_Request.reportCallback(m_Request.text);
        return;
    }
    End(id | CheckBoxBit());
}

// Goes straight to End without a click, so a disabled default button does not hold it up.
void ExtendedMessageBox::PressDefault()
{
    End(m_DefaultId | CheckBoxBit());
}

// The one place that sets m_Answer. The timers stop first, so no late tick can replace the answer,
// and the answer is stored before done() lets exec return.
void ExtendedMessageBox::End(int answer)
{
    m_AutoCloseTimer->stop();
    m_DisabledTimer->stop();
    m_Answer = answer;
    done(QDialog::Accepted);
}

// Escape and the close button both arrive here. Without an answer the base class is not called, so
// the box stays open. The check box bit is left out: Escape with the box ticked gives plain
// IDCANCEL.
void ExtendedMessageBox::reject()
{
    const int answer = EscapeAnswer();
    if (answer != 0 && m_DisabledCount <= 0)
        End(answer);
}

// Does nothing unless the timer runs, so ticks made by hand on a box that is not shown keep their
// label.
void ExtendedMessageBox::StopAutoClose()
{
    if (!m_AutoCloseTimer->isActive())
        return;
    m_AutoCloseTimer->stop();
    m_DefaultButton->setText(m_DefaultText);
}

// Shows the count before lowering it. Starting from 2, the first tick gives "OK = 2", the second
// "OK = 1", and the third finds 0 and ends the box.
void ExtendedMessageBox::AutoCloseTick()
{
    if (m_AutoCloseCount > 0) {
        m_DefaultButton->setText(QStringLiteral("%1 = %2").arg(m_DefaultText).arg(m_AutoCloseCount));
        --m_AutoCloseCount;
        return;
    }
    m_AutoCloseTimer->stop();
    // MB_TIMEOUT_BIT lets the caller tell an expired box from a pressed button; a ticked check box
    // still counts.
    End(static_cast<int>(static_cast<uint32_t>(m_DefaultId) | MB_TIMEOUT_BIT) | CheckBoxBit());
}

// Same scheme as AutoCloseTick, with the number in the title: from 2 come "Test 2" and "Test 1",
// then the third tick enables the buttons and restores the title.
void ExtendedMessageBox::DisabledTick()
{
    if (m_DisabledCount > 0) {
        setWindowTitle(QStringLiteral("%1 %2").arg(m_Caption).arg(m_DisabledCount));
        --m_DisabledCount;
        return;
    }
    m_DisabledTimer->stop();
    SetAnswerButtonsEnabled(true);
    setWindowTitle(m_Caption);
}

void ExtendedMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(CopyText());
        return;
    }
    // The base class turns Escape into reject() and Enter into a click on the default button.
    QDialog::keyPressEvent(event);
}

// Sees presses on the dialog's own area, while those on its children are caught by eventFilter. A
// press seen by both is harmless, as the second StopAutoClose returns at once.
void ExtendedMessageBox::mousePressEvent(QMouseEvent* event)
{
    StopAutoClose();
    QDialog::mousePressEvent(event);
}

bool ExtendedMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        StopAutoClose();
    // The press is only observed and then passed on, so the button or check box under the mouse
    // still gets it.
    return QDialog::eventFilter(watched, event);
}

// Uses m_Caption and not the window title, so the disabled countdown stays out of the copy. Button
// texts are read live and may contain the auto-close seconds. Each part is cut to a fixed length,
// and the ampersands marking shortcut keys are removed: "&Yes" becomes "Yes".
QString ExtendedMessageBox::CopyText() const
{
    QString text = kHyphenLine + m_Caption.left(999) + QStringLiteral("\r\n") + kHyphenLine +
                   m_TextLabel->text().left(3999) + QStringLiteral("\r\n") + kHyphenLine;
    for (const ButtonEntry& entry : m_Buttons)
        text += entry.button->text().left(198).remove(QLatin1Char('&')) + QStringLiteral("   ");
    if (m_CheckBox)
        text += m_CheckBox->text().left(198).remove(QLatin1Char('&')) + QStringLiteral("   ");
    text += QStringLiteral("\r\n") + kHyphenLine;
    return text;
}

} // namespace orbisk
