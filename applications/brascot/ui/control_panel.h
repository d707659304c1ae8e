#pragma once

#include "brascot/core/control_panel_layout.h"
#include "brascot/core/panel_jog.h"
#include "brascot/core/panel_readouts.h"

#include <QWidget>

#include <map>
#include <string>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace controls {
class CCustomDrawSliderCtrl;
class CVeltraneButton;
} // namespace controls

namespace brascot {

class CBrascotDoc;

// The narrow panel through which the operator jogs the machine and watches it:
// readouts, the temperature row with its warning dot, press-and-hold jog
// buttons with their speeds and, for opposed actuators, Mirror Matching or
// Independent motion, and the test's log. The rules are the core's
// (PanelLayout, PanelReadouts, PanelJog); the five panel classes only choose
// the kind. Only the GUI thread calls it: the document queues what other
// threads report.
//
// A press on a jog button starts its jog; the release, wherever it happens,
// stops it. A hold also stops when its release cannot come: the button loses
// the focus or the mouse, the panel is hidden, its window deactivated, or the
// panel destroyed.
class CControlPanel : public QWidget
{
    Q_OBJECT
public:
    CControlPanel(PanelKind kind, CBrascotDoc& document, QWidget* parent = nullptr);
    ~CControlPanel() override;

    PanelKind Kind() const { return m_Layout.kind; }
    // One readout of the collection (code, text); codes the panel does not know change nothing.
    void ShowReadout(const std::string& text, int code);
    // Appends text to the log and keeps the newest line in view.
    void AppendLog(const std::string& text);
    // Without a camera there is no shutter (and no focus) to show.
    void HideShutter();
    // The one-axis panel's shutter row becomes the "Camera Focus" row.
    void ShowCameraFocus(int focus);
    // Sets out the panel's parts as the height of its place allows.
    void Arrange(const PanelArrangement& arrangement);

    // ---- what the panel shows (tests, screenshots) --------------------------
    const PanelLayout& Layout() const { return m_Layout; }
    const PanelJog& Jogging() const { return m_Jog; }
    controls::CVeltraneButton* JogButtonWidget(int id) const;
    // Whether the button shows its pressed picture.
    bool ShowsPressed(int id) const;
    JogPicture ShownPicture(int id) const;
    QLineEdit* ReadoutField(PanelField field) const;
    QLabel* ReadoutLabel(PanelField field) const;
    QWidget* TemperatureIndicator() const;
    QSpinBox* SpeedBox(int index) const;
    QRadioButton* ModeButton(int mode) const;
    QPlainTextEdit* LogBox() const { return m_Log; }
    controls::CCustomDrawSliderCtrl* FocusSlider() const { return m_FocusSlider; }
    QLabel* ShutterLabel() const;
    int AppendedLines() const { return m_LogRule.LineCount(); }
    int FocusValue() const { return m_Focus; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Readout
    {
        QLabel* label;
        QLineEdit* field;
    };
    void BuildReadouts(QGridLayout* grid);
    QWidget* BuildJogBox();
    void BuildSpeedsAndMode(QGridLayout* grid);
    void PlaceParts(bool sideBySide);
    void ReadControls();
    void OnPress(int id);
    void OnRelease();
    void CancelHold();
    void ShowButtonPicture(int id, bool pressed);
    void DrawShownPicture(controls::CVeltraneButton& button, int id);
    void RestorePictures();
    void UpdateTimer();
    void OnTick();
    void OnFocusSliderReleased();
    bool IsInPanel(const QObject* object) const;

    CBrascotDoc& m_Document;
    PanelLayout m_Layout;
    PanelReadouts m_Readouts;
    PanelJog m_Jog;
    PanelLog m_LogRule;
    std::map<int, controls::CVeltraneButton*> m_Buttons;
    std::map<int, std::pair<JogPicture, bool>> m_Shown; // picture and pressed form, by button
    std::map<PanelField, Readout> m_Fields;
    QLineEdit* m_Temperature = nullptr;
    QLabel* m_TemperatureLabel = nullptr;
    controls::CVeltraneButton* m_Indicator = nullptr;
    QSpinBox* m_Speeds[3] = {};
    QLabel* m_SpeedLabels[3] = {};
    QRadioButton* m_Modes[2] = {};
    QLabel* m_ModeLabel = nullptr;
    QPlainTextEdit* m_Log = nullptr;
    QGridLayout* m_Parts = nullptr;
    QWidget* m_ReadoutBox = nullptr;
    QWidget* m_JogBox = nullptr;
    QWidget* m_SettingsBox = nullptr;
    controls::CCustomDrawSliderCtrl* m_FocusSlider = nullptr;
    QTimer* m_Tick = nullptr;
    int m_Focus = 0;
    ulong m_LastReleaseTime = 0;
};

} // namespace brascot
