/*
 * Shows the first camera's settings and writes them back in two steps. The constructor copies the
 * camera into m_Model and creates all rows, then hides those the model says don't apply.
 * ReadFields moves the widgets' values into m_Model, and Apply passes m_Model on to the camera, so
 * ReadFields has to run first for edits to count. User edits are reported through Modified.
 */
#include "brascot/ui/hardware_camera_page_widget.h"

#include "controls/number_field.h"
#include "platform/ui_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brascot {

namespace {

// A typed whole number of 0 or more.
bool ReadUnsigned(QLineEdit& field, uint32_t& value, orbisk::UiService& ui)
{
    // Read as signed so that a minus sign can be noticed: -1 converted straight to uint32_t would
    // become 4294967295. Zero is accepted, and value is left alone on a refusal.
    int32_t typed = 0;
    if (!controls::ReadNumberField(field, typed, ui))
        return false;
    if (typed < 0) {
        ui.MessageBox("Please enter a positive integer.", "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        // Selecting the text lets the next keystroke replace the refused number.
        field.setFocus();
        field.selectAll();
        return false;
    }
    value = static_cast<uint32_t>(typed);
    return true;
}

} // namespace

// The context must have a camera, as it is dereferenced here. The orientation may be missing and
// then counts as 0.
CHardwareCameraPage::CHardwareCameraPage(HardwareSheetContext& context, orbisk::UiService& ui)
    : HardwareSheetPage(context, ui),
      m_Model(*context.camera, context.cameraOrientation != nullptr ? *context.cameraOrientation : 0)
{
    auto* layout = new QGridLayout(this);
    int row = 0;
    // Adds one row of label, edit and optional "Auto" check, and moves row on. Passing nullptr for
    // autoCheck leaves the check out, as for focus. The check is disabled, so it only displays the
    // camera's setting.
    const auto field = [&](const char* caption, const QString& text, QCheckBox** autoCheck) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(text, this);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row, 1);
        connect(edit, &QLineEdit::textEdited, this, &HardwareSheetPage::Modified);
        if (autoCheck != nullptr) {
            *autoCheck = new QCheckBox("Auto", this);
            (*autoCheck)->setEnabled(false);
            layout->addWidget(*autoCheck, row, 2);
            connect(*autoCheck, &QCheckBox::toggled, edit, [edit](bool on) { edit->setEnabled(!on); });
        }
        ++row;
        return std::pair{label, edit};
    };
    const auto [shutterLabel, shutter] =
        field("Shutter (mS)", controls::NumberFieldText(m_Model.shutter), &m_AutoShutter);
    const auto [gainLabel, gain] = field("Gain (0-100) ", QString::number(m_Model.gain), &m_AutoGain);
    const auto [focusLabel, focus] = field("Focus (0-100)   ", QString::number(m_Model.focus), nullptr);
    m_Shutter = shutter;
    m_Gain = gain;
    m_Focus = focus;
    // Has to follow the toggled connection made in field: checking the box is what disables the
    // edit beside it. A value of false changes nothing, emits nothing and leaves the edit enabled.
    m_AutoShutter->setChecked(m_Model.autoShutter);
    m_AutoGain->setChecked(m_Model.autoGain);
    auto* focusNote = new QLabel("(100 = smallest focal distance)   ", this);
    layout->addWidget(focusNote, row++, 1);
    auto* shutterNote = new QLabel(
        QStringLiteral("Recommended Maximum Shutter = %1 mS.").arg(CameraPageModel::kRecommendedShutterMs),
        this);
    layout->addWidget(shutterNote, row++, 0, 1, 3);
    auto* autoNote = new QLabel("Auto Shutter and Gain Settings Not Recommended.", this);
    layout->addWidget(autoNote, row++, 0, 1, 3);

    layout->addWidget(new QLabel("Resolution", this), row, 0);
    m_Resolution = new QComboBox(this);
    for (const std::string& format : m_Model.Formats())
        m_Resolution->addItem(QString::fromStdString(format));
    m_Resolution->setCurrentIndex(m_Model.resolution);
    connect(m_Resolution, &QComboBox::activated, this, &HardwareSheetPage::Modified);
    layout->addWidget(m_Resolution, row++, 1);
    auto* resolutionNote = new QLabel("Reducing Resolution enables higher image output frequencies.", this);
    resolutionNote->setVisible(m_Model.ShowsResolutionNote());
    layout->addWidget(resolutionNote, row++, 0, 1, 3);

    m_Orientation = new QGroupBox("Orientation", this);
    auto* orientation = new QVBoxLayout(m_Orientation);
    orientation->addWidget(new QLabel("Primary axis motion is:   ", m_Orientation));
    auto* horizontal = new QRadioButton("Horizontal", m_Orientation);
    m_Vertical = new QRadioButton("Vertical", m_Orientation);
    (m_Model.orientation == CameraPageModel::kVertical ? m_Vertical : horizontal)->setChecked(true);
    orientation->addWidget(horizontal);
    orientation->addWidget(m_Vertical);
    orientation->addWidget(new QLabel("Camera can be mounted   ", m_Orientation));
    orientation->addWidget(new QLabel("in different orientations.   ", m_Orientation));
    // The two buttons exclude each other, so choosing either one toggles m_Vertical and a single
    // connection is enough. It is made after the initial setChecked, which therefore doesn't
    // report a modification.
    connect(m_Vertical, &QRadioButton::toggled, this, &HardwareSheetPage::Modified);
    m_Orientation->setVisible(m_Model.ShowsOrientation());
    layout->addWidget(m_Orientation, row++, 0, 1, 3);
    // The empty row below the last one takes the spare height and keeps the others together at the
    // top.
    layout->setRowStretch(row, 1);

    // Labels and notes are hidden along with their fields. The hidden fields keep their text,
    // which ReadFields still reads.
    for (QWidget* shutterOrGain : std::initializer_list<QWidget*>{
             shutterLabel, m_Shutter, m_AutoShutter, gainLabel, m_Gain, m_AutoGain, shutterNote, autoNote})
        shutterOrGain->setVisible(m_Model.ShowsShutterAndGain());
    for (QWidget* focusPart : std::initializer_list<QWidget*>{focusLabel, m_Focus, focusNote})
        focusPart->setVisible(m_Model.ShowsFocus());
}

// Reads shutter, gain and focus in that order and stops at the first refusal. Numbers accepted
// before it stay in m_Model, while the checks, resolution and orientation are taken only when all
// three pass.
bool CHardwareCameraPage::ReadFields()
{
    if (!controls::ReadNumberField(*m_Shutter, m_Model.shutter, m_Ui) ||
        !ReadUnsigned(*m_Gain, m_Model.gain, m_Ui) || !ReadUnsigned(*m_Focus, m_Model.focus, m_Ui))
        return false;
    m_Model.autoShutter = m_AutoShutter->isChecked();
    m_Model.autoGain = m_AutoGain->isChecked();
    m_Model.resolution = m_Resolution->currentIndex();
    m_Model.orientation = m_Vertical->isChecked() ? CameraPageModel::kVertical : CameraPageModel::kHorizontal;
    return true;
}

bool CHardwareCameraPage::Apply()
{
    // Stands in when the context has no orientation, so the model always gets a variable to work
    // with. Whatever it holds afterwards is dropped.
    int32_t unused = 0;
    const CameraPageModel::Result result =
        m_Model.Apply(*m_Context.camera, m_Context.liveDisplay,
                      m_Context.cameraOrientation != nullptr ? *m_Context.cameraOrientation : unused);
    // Comes before the error check, so a change is still marked as unsaved when Apply also reports
    // an error.
    MarkUnsaved(result.changed);
    if (result.error) {
        m_Ui.MessageBox(*result.error, "", orbisk::MB_OK);
        return false;
    }
    return true;
}

} // namespace brascot
