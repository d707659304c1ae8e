/*
 * Builds the operator's panel from the layout made for its kind and the document's machine, and
 * turns mouse presses into jog calls on the document. An application-wide event filter watches
 * presses and releases, copies the speeds and matching mode into m_Jog, then hands it the press or
 * release. While a jog is held or a stop is pending, a timer ticks m_Jog and notices a release
 * that never arrived. Readouts come the other way, as a code and text that m_Readouts turns into a
 * field, temperature, focus or link-lost update. m_Shown remembers each button's picture, so a
 * change of arrangement can redraw it.
 */
#include "brascot/ui/control_panel.h"

#include "brascot/core/brascot_doc.h"
#include "brascot/ui/jog_pictures.h"
#include "cameras/camera.h"
#include "collections/collection.h"
#include "controls/custom_draw_slider.h"
#include "controls/veltrane_button.h"
#include "platform/checked_integer.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

namespace brascot {
namespace {

// Period of m_Tick, and so roughly how long a lost release can go unnoticed during a hold.
constexpr int kTickMs = 10;
const QColor kPanelColour(0xFA, 0xFA, 0xFA);

// A jog speed: read-only text, changed only by its arrows.
class SpeedSpinBox final : public QSpinBox
{
public:
    explicit SpeedSpinBox(QWidget* parent) : QSpinBox(parent)
    {
        // QSpinBox clamps to this range: a layout speed of 0 would show, and later be read back,
        // as 1.
        setRange(1, 10);
        lineEdit()->setReadOnly(true);
    }
};

} // namespace

// m_Readouts and m_Jog are set up after m_Layout, and m_Jog is built from it, so m_Layout must
// stay declared before m_Jog. The jog callback keeps a reference to the document, and the
// destructor still cancels a hold through m_Jog, so the document must outlive the panel.
CControlPanel::CControlPanel(PanelKind kind, CBrascotDoc& document, QWidget* parent)
    : QWidget(parent), m_Document(document), m_Layout(MakePanelLayout(kind, document.GetPanelMachine())),
      m_Readouts(kind, document.GetPanelMachine()),
      m_Jog(m_Layout, [&document](int channel, int speed, uint8_t direction, uint8_t independent) {
          return document.Jog(channel, speed, direction, independent);
      })
{
    // A child widget fills its background from the palette only with this set; without it the
    // panel colour would not show.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kPanelColour);
    setPalette(colours);
    setStyleSheet("QLabel { color: black; }"
                  "QLineEdit { background: #FFFFFF; }"
                  "QLineEdit[readOnly=\"true\"] { background: #EEEEEE; }"
                  "QPlainTextEdit { background: #FFFFFF; }");

    m_ReadoutBox = new QWidget(this);
    auto* readouts = new QGridLayout(m_ReadoutBox);
    readouts->setContentsMargins(0, 0, 0, 0);
    readouts->setColumnStretch(1, 1);
    BuildReadouts(readouts);
    m_JogBox = BuildJogBox();
    m_SettingsBox = new QWidget(this);
    auto* settings = new QGridLayout(m_SettingsBox);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setColumnStretch(1, 1);
    BuildSpeedsAndMode(settings);
    m_Log = new QPlainTextEdit(this);
    m_Log->setReadOnly(true);
    // A long line (a device's port, a file's path) wraps: the column is narrow.
    m_Log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_Parts = new QGridLayout(this);
    m_Parts->setContentsMargins(6, 6, 6, 6);
    // Needs the three boxes, the log and m_Parts to exist. It also draws the jog buttons' first
    // icons, which BuildJogBox leaves out.
    Arrange(ArrangePanel(kTallPanelHeight));

    m_Tick = new QTimer(this);
    m_Tick->setInterval(kTickMs);
    connect(m_Tick, &QTimer::timeout, this, &CControlPanel::OnTick);
    // Releases may come anywhere in the program.
    qApp->installEventFilter(this);
}

CControlPanel::~CControlPanel()
{
    // The filter goes first, so no event enters a panel that is being taken apart. The hold is
    // cancelled here in the body because that uses m_Jog, m_Shown and the buttons, which are gone
    // once the members and child widgets are destroyed.
    qApp->removeEventFilter(this);
    CancelHold();
}

// Hidden rows are built too and keep their grid row, so every readout of the layout has an entry
// in m_Fields. The temperature row follows the last one: with six readouts in rows 0 to 5 it takes
// row 6.
void CControlPanel::BuildReadouts(QGridLayout* grid)
{
    int row = 0;
    for (const PanelReadoutRow& readout : m_Layout.readouts) {
        auto* label = new QLabel(QString::fromStdString(readout.label), this);
        auto* field = new QLineEdit(QString::fromStdString(m_Layout.initialReadout), this);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        label->setVisible(readout.visible);
        field->setVisible(readout.visible);
        m_Fields[readout.field] = {label, field};
        // The slider shares the grid cell of the shutter's field and stays hidden until
        // ShowCameraFocus swaps the two. Only sliderReleased is connected, so setting the slider
        // from a readout sends nothing back to the camera.
        if (readout.field == PanelField::Shutter && m_Layout.hasFocus) {
            m_FocusSlider = new controls::CCustomDrawSliderCtrl(Qt::Horizontal, this);
            m_FocusSlider->setRange(0, 100);
            m_FocusSlider->setFocusPolicy(Qt::NoFocus);
            m_FocusSlider->hide();
            grid->addWidget(m_FocusSlider, row, 1);
            connect(m_FocusSlider, &QSlider::sliderReleased, this, &CControlPanel::OnFocusSliderReleased);
        }
        ++row;
    }
    m_TemperatureLabel = new QLabel(QString::fromStdString(m_Layout.temperatureLabel), this);
    m_Temperature = new QLineEdit(QString::fromStdString(m_Layout.initialReadout), this);
    m_Temperature->setReadOnly(true);
    m_Temperature->setFocusPolicy(Qt::NoFocus);
    m_Indicator = new controls::CVeltraneButton(this);
    m_Indicator->setFixedSize(22, 22);
    // 22 - 8 gives a dot of 14 pixels, which leaves 4 on each side.
    const int dot = std::min(m_Indicator->width(), m_Indicator->height()) - 8;
    m_Indicator->setIcon(QIcon(WarningDotPixmap(dot)));
    m_Indicator->setIconSize(QSize(dot, dot));
    // Face, hover, pressed and border all take the panel's colour, so the button looks like a bare
    // dot on the panel.
    for (auto set : {&controls::CVeltraneButton::SetFaceColor, &controls::CVeltraneButton::SetHoverColor,
                     &controls::CVeltraneButton::SetPressedColor, &controls::CVeltraneButton::SetBorderColor})
        (m_Indicator->*set)(kPanelColour);
    m_Indicator->setFocusPolicy(Qt::NoFocus);
    m_Indicator->hide();
    grid->addWidget(m_TemperatureLabel, row, 0);
    grid->addWidget(m_Temperature, row, 1);
    grid->addWidget(m_Indicator, row, 2);
    m_TemperatureLabel->setVisible(m_Layout.temperatureVisible);
    m_Temperature->setVisible(m_Layout.temperatureVisible);
}

// Creates the titles and buttons in their grid cells. Hidden and disabled buttons are created as
// well, so each id of the layout has a widget.
QWidget* CControlPanel::BuildJogBox()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setSpacing(2);
    for (const JogRowTitle& title : m_Layout.titles) {
        auto* label = new QLabel(QString::fromStdString(title.text), box);
        label->setEnabled(title.enabled);
        grid->addWidget(label, title.row, 0, 1, 5);
    }
    for (const JogButton& spec : m_Layout.buttons) {
        auto* button = new controls::CVeltraneButton(box);
        button->setEnabled(spec.enabled);
        button->setVisible(spec.visible);
        button->setObjectName(QString("jog%1").arg(spec.id));
        grid->addWidget(button, spec.row, spec.column);
        m_Buttons[spec.id] = button;
        // DrawShownPicture looks the id up with at(), so this entry must exist before the first
        // Arrange.
        m_Shown[spec.id] = {spec.picture, false};
        if (!spec.visible)
            button->hide();
    }
    return box;
}

// Only the speeds and mode the layout has get controls. The other pointers stay null, which
// ReadControls takes to mean that the layout's own value holds.
void CControlPanel::BuildSpeedsAndMode(QGridLayout* grid)
{
    int row = 0;
    for (int i = 0; i < m_Layout.speedCount; ++i) {
        m_SpeedLabels[i] =
            new QLabel(QString::fromStdString(m_Layout.speedLabels[static_cast<size_t>(i)]), this);
        m_Speeds[i] = new SpeedSpinBox(this);
        m_Speeds[i]->setValue(m_Layout.speeds[static_cast<size_t>(i)]);
        grid->addWidget(m_SpeedLabels[i], row, 0);
        grid->addWidget(m_Speeds[i], row, 1);
        m_SpeedLabels[i]->setVisible(m_Layout.speedVisible[static_cast<size_t>(i)]);
        m_Speeds[i]->setVisible(m_Layout.speedVisible[static_cast<size_t>(i)]);
        ++row;
    }
    if (!m_Layout.hasMode)
        return;
    m_ModeLabel = new QLabel("Matching", this);
    m_Modes[0] = new QRadioButton("Mirror", this);
    m_Modes[1] = new QRadioButton("Independent", this);
    // Mode 0 is Mirror and any other value is Independent. The two buttons share a parent, so Qt
    // keeps them exclusive and checking one is enough.
    m_Modes[m_Layout.mode == 0 ? 0 : 1]->setChecked(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_Modes[0]);
    modes->addWidget(m_Modes[1]);
    grid->addWidget(m_ModeLabel, row, 0);
    grid->addLayout(modes, row, 1);
    for (QWidget* control : {static_cast<QWidget*>(m_ModeLabel), static_cast<QWidget*>(m_Modes[0]),
                             static_cast<QWidget*>(m_Modes[1])})
        control->setVisible(m_Layout.modeVisible);
}

// May be called again at any time, even during a hold: the pictures are redrawn from m_Shown in
// their present form, pressed or not.
void CControlPanel::Arrange(const PanelArrangement& arrangement)
{
    PlaceParts(arrangement.readoutsBesideJogs);
    for (QWidget* box : {m_ReadoutBox, m_SettingsBox})
        static_cast<QGridLayout*>(box->layout())->setVerticalSpacing(arrangement.rowSpacing);
    // The icon leaves 2 pixels on each side: a 40-pixel button gets a 36-pixel icon. The icon size
    // must be set before DrawShownPicture, which reads it to make the pixmap.
    const int iconSize = arrangement.jogButtonSize - 4;
    for (auto& [id, button] : m_Buttons) {
        button->setFixedSize(arrangement.jogButtonSize, arrangement.jogButtonSize);
        button->setIconSize(QSize(iconSize, iconSize));
        DrawShownPicture(*button, id);
    }
    // Frame and document margin count twice, for top and bottom. With a frame of 1, a margin of 4
    // and a line spacing of 14, five lines need 5 * 14 + 10 = 80 pixels.
    const int frame = 2 * m_Log->frameWidth() + 2 * static_cast<int>(m_Log->document()->documentMargin());
    m_Log->setMinimumHeight(arrangement.logLines > 0
                                ? arrangement.logLines * m_Log->fontMetrics().lineSpacing() + frame
                                : kTallLogHeight);
}

void CControlPanel::PlaceParts(bool sideBySide)
{
    // Removing a widget from the layout neither deletes nor hides it. On the first call nothing
    // has been added yet and this does nothing.
    for (QWidget* part : {m_ReadoutBox, m_JogBox, m_SettingsBox, static_cast<QWidget*>(m_Log)})
        m_Parts->removeWidget(part);
    // Stretch belongs to the grid's rows and columns, not to the widgets, so it outlives their
    // removal. A stretch left on row 1 by the two-column form would let the jog box compete with
    // the log for height in the stacked form.
    for (int row = 0; row < 4; ++row)
        m_Parts->setRowStretch(row, 0);
    for (int column = 0; column < 2; ++column)
        m_Parts->setColumnStretch(column, 0);
    if (sideBySide) {
        // The figures on the left; on the right, the jog box and under it the log.
        m_Parts->addWidget(m_ReadoutBox, 0, 0, Qt::AlignTop);
        m_Parts->addWidget(m_SettingsBox, 1, 0, Qt::AlignTop);
        m_Parts->addWidget(m_JogBox, 0, 1, Qt::AlignTop | Qt::AlignHCenter);
        m_Parts->addWidget(m_Log, 1, 1);
        // Spare height goes to the row of the log, here and in the stacked form.
        m_Parts->setRowStretch(1, 1);
        m_Parts->setColumnStretch(0, 1);
        m_Parts->setColumnStretch(1, 1);
    } else {
        m_Parts->addWidget(m_ReadoutBox, 0, 0);
        m_Parts->addWidget(m_JogBox, 1, 0, Qt::AlignHCenter);
        m_Parts->addWidget(m_SettingsBox, 2, 0);
        m_Parts->addWidget(m_Log, 3, 0);
        m_Parts->setRowStretch(3, 1);
    }
}

// ---- readouts and log ------------------------------------------------------

void CControlPanel::ShowReadout(const std::string& text, int code)
{
    // An empty result means the code says nothing to this panel.
    const std::optional<PanelReadout> readout = m_Readouts.Interpret(code, text);
    if (!readout)
        return;
    switch (readout->kind) {
    case PanelReadout::Kind::Text:
        // A field that this panel's layout lacks is passed over.
        if (const auto found = m_Fields.find(readout->field); found != m_Fields.end())
            found->second.field->setText(QString::fromStdString(readout->text));
        break;
    case PanelReadout::Kind::Temperature:
        m_Temperature->setText(QString::fromStdString(readout->text));
        // The warning is judged anew with each temperature, so the dot also goes out again.
        m_Indicator->setVisible(m_Document.CheckTemperatureWarning(static_cast<float>(readout->value)));
        break;
    case PanelReadout::Kind::Focus:
        // A value that gives no int counts as 0. m_Focus follows the readout, so a later slider
        // release is compared with the camera's last reported focus.
        m_Focus = orbisk::CheckedInteger<int>(readout->value).value_or(0); // the camera's 0 to 100
        if (m_FocusSlider != nullptr)
            m_FocusSlider->setValue(m_Focus);
        break;
    case PanelReadout::Kind::LinkLost:
        // Only the machine's fields take the link-lost text; the others keep their last value, as
        // does the temperature, whose widgets are not in m_Fields.
        for (auto& [field, shown] : m_Fields)
            if (PanelReadouts::IsMachineField(field))
                shown.field->setText(QString::fromStdString(readout->text));
        break;
    }
}

// insertPlainText writes at the text cursor, which a click in the log may have moved, so the
// cursor goes to the end first. Otherwise new text could land amid old lines or replace a
// selection. m_LogRule decides what is inserted and keeps the line count.
void CControlPanel::AppendLog(const std::string& text)
{
    // Qt takes "\r\n" as one line break.
    m_Log->moveCursor(QTextCursor::End);
    m_Log->insertPlainText(QString::fromStdString(m_LogRule.Append(text)));
    m_Log->verticalScrollBar()->setValue(m_Log->verticalScrollBar()->maximum());
}

void CControlPanel::HideShutter()
{
    if (const auto found = m_Fields.find(PanelField::Shutter); found != m_Fields.end()) {
        found->second.label->hide();
        found->second.field->hide();
    }
    if (m_FocusSlider != nullptr)
        m_FocusSlider->hide();
}

// Does nothing on a panel built without the slider. Setting m_Focus along with the slider means
// that a release at this same position does not mark the collection as modified.
void CControlPanel::ShowCameraFocus(int focus)
{
    const auto found = m_Fields.find(PanelField::Shutter);
    if (m_FocusSlider == nullptr || found == m_Fields.end())
        return;
    found->second.label->setText("Camera Focus");
    found->second.label->show();
    found->second.field->hide();
    m_FocusSlider->show();
    m_Focus = focus;
    m_FocusSlider->setValue(focus);
}

void CControlPanel::OnFocusSliderReleased()
{
    const int position = m_FocusSlider->value();
    orbisk::Collection* collection = m_Document.GetCollection();
    // Only a real move marks the definition: with m_Focus at 40, a release at 55 marks it and a
    // release at 40 does not. The focus is sent to the camera in both cases.
    if (position != m_Focus && collection != nullptr)
        collection->m_DefinitionModified = true;
    m_Focus = position;
    if (collection == nullptr || collection->m_Cameras.empty())
        return;
    // Only the first camera entry gets the focus, and only if its id is not kNotPresentId and its
    // pointer is set.
    const auto& [id, camera] = *collection->m_Cameras.begin();
    if (id != orbisk::kNotPresentId && camera)
        camera->SetFocus(position);
}

// ---- press and hold ----------------------------------------------------------

bool CControlPanel::IsInPanel(const QObject* object) const
{
    // Climbs the parents from the object itself, so the panel counts as inside, and null or a
    // widget elsewhere ends in false.
    for (; object != nullptr; object = object->parent()) {
        if (object == this)
            return true;
    }
    return false;
}

// Starts from the layout's speeds and replaces those that have a box: {5, 5, 5} with a single box
// at 8 becomes {8, 5, 5}. It runs before each press and release is handed on, so m_Jog works with
// what the controls show at that moment.
void CControlPanel::ReadControls()
{
    std::array<int, 3> speeds = m_Layout.speeds;
    for (size_t i = 0; i < speeds.size(); ++i) {
        if (m_Speeds[i] != nullptr)
            speeds[i] = m_Speeds[i]->value();
    }
    m_Jog.SetSpeeds(speeds);
    if (m_Modes[0] != nullptr)
        m_Jog.SetMode(m_Modes[0]->isChecked() ? 0 : 1);
}

// Watches without consuming: every path returns false, so the widgets still get their events.
bool CControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    // An application filter also sees the events of non-widget objects, such as the native
    // window's copy of a mouse event.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !IsInPanel(watched))
            break;
        // The first jog button under the pointer, in the panel's order.
        int id = 0;
        // Buttons are found by screen position, not from the watched widget, and hidden ones are
        // skipped. A press in the panel but on no button goes on with id 0.
        for (const JogButton& spec : m_Layout.buttons) {
            const QWidget* button = m_Buttons[spec.id];
            if (button->isVisible() &&
                button->rect().contains(button->mapFromGlobal(mouse->globalPosition().toPoint()))) {
                id = spec.id;
                break;
            }
        }
        ReadControls();
        OnPress(id);
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The same release passes each widget it propagates to.
        if (mouse->button() != Qt::LeftButton || mouse->timestamp() == m_LastReleaseTime)
            break;
        // During a hold a release anywhere counts; otherwise only one inside the panel is passed
        // on.
        if (m_Jog.IsHolding() || IsInPanel(watched)) {
            m_LastReleaseTime = mouse->timestamp();
            ReadControls();
            OnRelease();
        }
        break;
    }
    case QEvent::FocusOut:
        // Focus lost through the keyboard or to another window ends the hold. Focus moved by a
        // mouse click does not, since pressing a jog button can itself move the focus.
        if (m_Jog.IsHolding() && IsInPanel(watched) &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            CancelHold();
        break;
    default:
        break;
    }
    return false;
}

void CControlPanel::hideEvent(QHideEvent* event)
{
    // A hidden panel can no longer count on getting the release.
    CancelHold();
    QWidget::hideEvent(event);
}

void CControlPanel::changeEvent(QEvent* event)
{
    // Once another window is active, the release may go there instead.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelHold();
    QWidget::changeEvent(event);
}

void CControlPanel::OnPress(int id)
{
    // Read before Press, which may change the holding state.
    const bool wasHolding = m_Jog.IsHolding();
    // Press returns the ids to show as pressed, which can be more than one. The old hold's
    // pictures are restored before these are drawn; the other way round, the new pressed pictures
    // would be wiped.
    const std::vector<int> pressed = m_Jog.Press(id);
    if (wasHolding)
        RestorePictures();
    for (int shown : pressed)
        ShowButtonPicture(shown, true);
    UpdateTimer();
}

void CControlPanel::OnRelease()
{
    // The timer is looked at even after a release, because a stop may still be pending and then
    // needs further ticks.
    if (m_Jog.Release())
        RestorePictures();
    UpdateTimer();
}

// Callers need not check for a hold first: the pictures are restored only if Cancel reports one.
void CControlPanel::CancelHold()
{
    if (m_Jog.Cancel())
        RestorePictures();
    UpdateTimer();
}

void CControlPanel::OnTick()
{
    m_Jog.Tick();
    // A release that reached nobody (the grab went to a window that popped up):
    // the button is up, so the hold is over.
    if (m_Jog.IsHolding() && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        CancelHold();
    // Stops the timer once this tick has left neither a hold nor a pending stop.
    UpdateTimer();
}

void CControlPanel::UpdateTimer()
{
    // The timer is created near the end of the constructor; until then there is nothing to start
    // or stop.
    if (m_Tick == nullptr)
        return;
    const bool needed = m_Jog.IsHolding() || m_Jog.HasPendingStop();
    // start() on a running timer begins its interval again, so repeated calls would keep putting
    // off the next tick.
    if (needed && !m_Tick->isActive())
        m_Tick->start();
    else if (!needed)
        m_Tick->stop();
}

void CControlPanel::ShowButtonPicture(int id, bool pressed)
{
    const JogButton* spec = m_Layout.FindButton(id);
    controls::CVeltraneButton* button = JogButtonWidget(id);
    if (spec == nullptr || button == nullptr)
        return;
    // Both the pressed and the released form use holdPicture; the layout's `picture` is shown only
    // until the button is first redrawn here.
    m_Shown[id] = {spec->holdPicture, pressed};
    DrawShownPicture(*button, id);
    // Paints at once instead of waiting for the event loop, so the operator sees the change with
    // the press.
    button->repaint();
}

void CControlPanel::DrawShownPicture(controls::CVeltraneButton& button, int id)
{
    // at() throws for an unknown id; callers pass ids that are already recorded in m_Shown.
    const auto& [picture, pressed] = m_Shown.at(id);
    button.setIcon(QIcon(JogPicturePixmap(picture, pressed, button.iconSize().width())));
}

void CControlPanel::RestorePictures()
{
    // Goes over all the buttons, since one press may have changed several.
    for (const JogButton& spec : m_Layout.buttons)
        ShowButtonPicture(spec.id, false);
}

// ---- accessors ------------------------------------------------------------------

controls::CVeltraneButton* CControlPanel::JogButtonWidget(int id) const
{
    const auto found = m_Buttons.find(id);
    return found == m_Buttons.end() ? nullptr : found->second;
}

// An unknown id reads as not pressed, whereas ShownPicture throws for one.
bool CControlPanel::ShowsPressed(int id) const
{
    const auto found = m_Shown.find(id);
    return found != m_Shown.end() && found->second.second;
}

JogPicture CControlPanel::ShownPicture(int id) const
{
    return m_Shown.at(id).first;
}

QLineEdit* CControlPanel::ReadoutField(PanelField field) const
{
    // The temperature widgets are kept outside m_Fields, so they are answered separately here and
    // in ReadoutLabel.
    if (field == PanelField::Temperature)
        return m_Temperature;
    const auto found = m_Fields.find(field);
    return found == m_Fields.end() ? nullptr : found->second.field;
}

QLabel* CControlPanel::ReadoutLabel(PanelField field) const
{
    if (field == PanelField::Temperature)
        return m_TemperatureLabel;
    const auto found = m_Fields.find(field);
    return found == m_Fields.end() ? nullptr : found->second.label;
}

QLabel* CControlPanel::ShutterLabel() const
{
    return ReadoutLabel(PanelField::Shutter);
}

QWidget* CControlPanel::TemperatureIndicator() const
{
    return m_Indicator;
}

QSpinBox* CControlPanel::SpeedBox(int index) const
{
    // Null for an index outside 0 to 2, and also for a speed this panel has no box for.
    return index >= 0 && index < 3 ? m_Speeds[index] : nullptr;
}

QRadioButton* CControlPanel::ModeButton(int mode) const
{
    // Null for a mode other than 0 or 1, and for both on a panel without a matching mode.
    return mode == 0 || mode == 1 ? m_Modes[mode] : nullptr;
}

} // namespace brascot
