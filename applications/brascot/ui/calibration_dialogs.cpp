/*
 * Builds the two calibration dialogs as thin views: clicks and jog holds go to a model, and the
 * model's change callback brings its state back. The compensation dialog copies status and working
 * state into its widgets at each change, while the zero-position dialog waits for an end code and
 * closes with it. A jog runs from press to release, and hiding either dialog releases it too. Both
 * keep only a reference to the model, which has to outlive them.
 */
#include "brascot/ui/calibration_dialogs.h"

#include "brascot/core/system_compensation_model.h"
#include "brascot/core/zero_position_model.h"
#include "brascot/ui/jog_hold_button.h"
#include "brascot/ui/jog_pictures.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brascot {
namespace {

constexpr int kJogPictureSize = 32;

// The button takes over both callbacks and belongs to `parent`, which deletes it.
JogHoldButton* MakeJogButton(const QString& text, JogPicture picture, std::function<void()> start,
                             std::function<void()> stop, QWidget* parent)
{
    auto* button = new JogHoldButton(text, std::move(start), std::move(stop), parent);
    button->setIcon(QIcon(JogPicturePixmap(picture, false, kJogPictureSize)));
    button->setIconSize(QSize(kJogPictureSize, kJogPictureSize));
    return button;
}

// The calibration set-up: the spring between the actuator's hook and the
// load cell's, drawn at 120 x 120 pixels scaled by the screen's dots per inch.
QPixmap SetupPicture(double scale)
{
    const int size = static_cast<int>(120 * scale);
    QPixmap picture(size, size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales by the whole pixel size and not by `scale`, so that the cut-off fraction does not
    // push the drawing over the edge: a scale of 1.33 gives 159 pixels and a factor of 1.325.
    p.scale(size / 120.0, size / 120.0);
    p.setPen(QPen(Qt::darkGray, 3));
    p.fillRect(QRectF(8, 45, 18, 30), Qt::gray);  // actuator
    p.fillRect(QRectF(94, 45, 18, 30), Qt::gray); // load cell
    // The zigzag starts at the actuator's right edge, 26, takes eight corners from x = 31 to 87,
    // alternately at 50 and 70, and ends at the load cell's left edge, 94. The length line below
    // spans the same two edges.
    QPainterPath spring(QPointF(26, 60));
    for (int turn = 0; turn < 8; ++turn)
        spring.lineTo(QPointF(31 + turn * 8, turn % 2 == 0 ? 50 : 70));
    spring.lineTo(QPointF(94, 60));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2a, 0x5a, 0x8a), 2));
    p.drawPath(spring);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(26, 90), QPointF(94, 90));
    p.drawText(QRectF(26, 92, 68, 20), Qt::AlignCenter, QStringLiteral("length"));
    return picture;
}

} // namespace

CSystemCompensationDlg::CSystemCompensationDlg(SystemCompensationModel& model, QWidget* parent)
    : QDialog(parent), m_Model(model)
{
    setWindowTitle(QStringLiteral("System Stiffness Compensation"));
    auto* layout = new QVBoxLayout(this);

    auto* zeroGroup = new QGroupBox(QStringLiteral("1. Zero"), this);
    auto* zeroRow = new QHBoxLayout(zeroGroup);
    m_Zero = new QPushButton(QStringLiteral("Zero Load Cell"), zeroGroup);
    zeroRow->addWidget(m_Zero);
    layout->addWidget(zeroGroup);

    auto* jogGroup = new QGroupBox(QStringLiteral("2. Jog"), this);
    auto* jogRow = new QHBoxLayout(jogGroup);
    // One release handler serves both buttons, as the model needs no direction to stop; JogPress
    // gets 0 for in and 1 for out.
    auto stop = [this] { m_Model.JogRelease(); };
    m_JogIn = MakeJogButton(
        QStringLiteral("Jog In"), JogPicture::Compress, [this] { m_Model.JogPress(0); }, stop, jogGroup);
    m_JogOut = MakeJogButton(
        QStringLiteral("Jog Out "), JogPicture::Stretch, [this] { m_Model.JogPress(1); }, stop, jogGroup);
    jogRow->addWidget(m_JogIn);
    jogRow->addWidget(m_JogOut);
    jogRow->addWidget(new QLabel(QStringLiteral("Jog Speed (1-10)"), jogGroup));
    m_Speed = new QSpinBox(jogGroup);
    // The range comes first because setValue clamps to it. The change signal is connected further
    // down, so this first value is not sent back to the model.
    m_Speed->setRange(1, 10);
    m_Speed->setValue(m_Model.JogSpeed());
    jogRow->addWidget(m_Speed);
    layout->addWidget(jogGroup);

    auto* runGroup = new QGroupBox(QStringLiteral("3. Calibrate"), this);
    auto* runRow = new QHBoxLayout(runGroup);
    m_Run = new QPushButton(QStringLiteral("Run"), runGroup);
    m_Status = new QLineEdit(runGroup);
    m_Status->setReadOnly(true);
    runRow->addWidget(m_Run);
    runRow->addWidget(m_Status);
    layout->addWidget(runGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept and reject are virtual, so these connections reach the overrides below and not the
    // plain QDialog versions.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_Speed, &QSpinBox::valueChanged, this, [this](int speed) { m_Model.SetJogSpeed(speed); });
    connect(m_Zero, &QPushButton::clicked, this, [this] { m_Model.ZeroLoadCell(); });
    connect(m_Run, &QPushButton::clicked, this, [this] {
        m_Model.Run();
        // Shows the new state at once, without waiting for the model's next change callback.
        ShowFields();
    });
    m_Model.SetChanged([this] { ShowFields(); });
    ShowFields();
}

// Zero and Run are off while the model works. The jog buttons, the speed and Cancel stay usable,
// Cancel being the way to stop a run.
void CSystemCompensationDlg::ShowFields()
{
    m_Status->setText(QString::fromStdString(m_Model.Status()));
    const bool idle = !m_Model.IsWorking();
    m_Zero->setEnabled(idle);
    m_Run->setEnabled(idle);
}

// The model decides whether the dialog may close; when Ok returns false it stays open.
void CSystemCompensationDlg::accept()
{
    if (m_Model.Ok())
        QDialog::accept();
}

// The base version is left out on purpose, so Escape and the window's close box, which also come
// through here, leave the dialog open. Only accept closes it.
void CSystemCompensationDlg::reject()
{
    // Cancel stops the measurement; the result shows on the next poll.
    m_Model.Cancel();
}

// A dialog hidden in the middle of a hold may get no mouse release, so the jog is ended here. This
// also runs with no jog under way, which JogRelease has to accept.
void CSystemCompensationDlg::hideEvent(QHideEvent* event)
{
    m_Model.JogRelease();
    QDialog::hideEvent(event);
}

CZeroPosCalibrateDlg::CZeroPosCalibrateDlg(ZeroPositionModel& model, QWidget* parent)
    : QDialog(parent), m_Model(model)
{
    setWindowTitle(QStringLiteral("Zero Position Calibration"));
    auto* layout = new QVBoxLayout(this);
    m_Picture = new QLabel(this);
    // Without a set-up picture the label stays in the layout, empty.
    if (m_Model.ShowsSetupPicture()) {
        const QScreen* screen = this->screen();
        // 96 dots per inch count as a scale of 1, so 120 give 1.25 and a picture of 150 pixels;
        // with no screen known the scale is 1.
        const double scale = screen != nullptr ? screen->logicalDotsPerInchX() / 96.0 : 1.0;
        m_Picture->setPixmap(SetupPicture(scale));
    }
    layout->addWidget(m_Picture, 0, Qt::AlignCenter);

    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(new QLabel(QStringLiteral("Specify Spring Length:  "), this));
    m_SpringLength = new QLineEdit(this);
    lengthRow->addWidget(m_SpringLength);
    lengthRow->addWidget(new QLabel(QStringLiteral("(mm)   "), this));
    layout->addLayout(lengthRow);

    auto* actions = new QHBoxLayout;
    auto* zero = new QPushButton(QStringLiteral("Zero Load Cells"), this);
    auto stop = [this] { m_Model.JogRelease(); };
    m_JogIn = MakeJogButton(
        QStringLiteral("Jog In"), JogPicture::Compress, [this] { m_Model.JogPress(0); }, stop, this);
    m_JogOut = MakeJogButton(
        QStringLiteral("Jog Out"), JogPicture::Stretch, [this] { m_Model.JogPress(1); }, stop, this);
    m_Run = new QPushButton(QStringLiteral("Run"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // The list's type is written out because the buttons are of two classes and no common type
    // could be deduced. Its order is the order on screen.
    for (QWidget* widget : std::initializer_list<QWidget*>{zero, m_JogIn, m_JogOut, m_Run, cancel})
        actions->addWidget(widget);
    layout->addLayout(actions);

    connect(zero, &QPushButton::clicked, this, [this] { m_Model.ZeroLoadCells(); });
    // The text goes over as typed; checking that it is a number is left to the model.
    connect(m_Run, &QPushButton::clicked, this,
            [this] { m_Model.Run(m_SpringLength->text().toStdString()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // An empty end code means that the calibration is still open. Once there is one, done() hides
    // the dialog, which releases any jog, and reports the code as its result.
    m_Model.SetChanged([this] {
        if (const std::optional<int> end = m_Model.EndCode())
            done(*end);
    });
}

// Unlike the compensation dialog this one closes at once, after telling the model to cancel.
void CZeroPosCalibrateDlg::reject()
{
    m_Model.Cancel();
    QDialog::reject();
}

void CZeroPosCalibrateDlg::hideEvent(QHideEvent* event)
{
    m_Model.JogRelease();
    QDialog::hideEvent(event);
}

} // namespace brascot
