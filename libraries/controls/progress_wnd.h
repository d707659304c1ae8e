#pragma once

#include "controls/core/progress_model.h"
#include "controls/window_input_hold.h"

#include <QWidget>

#include <atomic>
#include <optional>

class QLabel;
class QPushButton;

namespace orbisk {
class SettingsStore;
}

namespace controls {

class TProgressTimeToComplete;

// A small top-most tool window with a status text, a bar showing the time
// remaining and a Cancel button; its caption reads "title [n%]". Long work runs
// on a worker and posts its steps here; the worker reads Cancelled(). Work on
// the GUI thread itself may instead call PumpMessages between steps.
// The window remembers where the user left it ("X", "Y" in the profile's
// "Settings") when given a profile.
class CProgressWnd : public QWidget
{
    Q_OBJECT
public:
    CProgressWnd(QWidget* parent, const QString& title, bool smooth = false,
                 orbisk::SettingsStore* profile = nullptr);
    ~CProgressWnd() override;

    // Disables the top-level window below this one until DestroyWindow (the
    // window takes input again once every hold on it has gone); false once
    // the window is destroyed.
    bool MakeModal();
    bool IsModal() const { return m_Modal; }

    // Each setter does nothing once the window is destroyed.
    void SetRange(int lower, int upper, int step = 1);
    // Both return the previous position.
    int SetPos(int pos);
    int StepProgress();
    void SetText(const QString& text);
    QString Text() const;
    int Pos() const { return m_Model.Pos(); }

    // Runs the pending events; with `cancelOnEscape` an Escape key among them cancels.
    void PumpMessages(bool cancelOnEscape);
    // Any thread may ask.
    bool Cancelled() const { return m_Cancelled; }

    // The Cancel button: hides the window and raises the cancelled flag.
    void OnCancel();
    // Saves the position, re-enables what MakeModal disabled and hides the window for good.
    void DestroyWindow();
    bool IsDestroyed() const { return m_Destroyed; }

    TProgressTimeToComplete* Bar() const { return m_Bar; }
    QPushButton* CancelButton() const { return m_Button; }

signals:
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(QWidget* parent);
    void Show();
    void SaveWindowPosition();

    ProgressModel m_Model;
    orbisk::SettingsStore* m_Profile;
    QLabel* m_Text = nullptr;
    TProgressTimeToComplete* m_Bar = nullptr;
    QPushButton* m_Button = nullptr;
    std::optional<WindowInputHold> m_Hold;
    std::atomic<bool> m_Cancelled = false;
    bool m_Modal = false;
    bool m_Destroyed = false;
};

} // namespace controls
