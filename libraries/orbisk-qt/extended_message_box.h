#pragma once

#include "platform/ui_service.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace orbisk {

// The program's message box: the standard button sets and a few more, caller
// texts, a "Don't ask me again" kind of check box whose state comes back in the
// answer, an auto-close countdown, a countdown with disabled buttons, a Report
// button and Ctrl+C copying of the whole box as text.
class ExtendedMessageBox : public QDialog
{
    Q_OBJECT
public:
    ExtendedMessageBox(const MessageBoxRequest& request, QWidget* owner = nullptr);

    // Shows the box modally on the calling (GUI) thread and returns the answer.
    static int Ask(QWidget* owner, const MessageBoxRequest& request);

    // The answer: the pressed button's id with the check box bit, or with
    // MB_TIMEOUT_BIT when the countdown pressed it; -1 while the box is open.
    int Answer() const { return m_Answer; }
    // The box as plain text, as Ctrl+C puts it on the clipboard.
    QString CopyText() const;

    QPushButton* Button(int id) const;
    QCheckBox* CheckBox() const { return m_CheckBox; }
    QLabel* TextLabel() const { return m_TextLabel; }

public slots:
    // Ends the box with its default button, as if it had been pressed.
    void PressDefault();
    // One second of the auto-close countdown and of the disabled countdown.
    void AutoCloseTick();
    void DisabledTick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

public:
    void reject() override;

private:
    struct ButtonEntry
    {
        int id;
        QPushButton* button;
    };

    void BuildLayout();
    QString ButtonText(int slot) const;
    void OnCommand(int id);
    void StopAutoClose();
    void End(int answer);
    int CheckBoxBit() const;
    bool HasCancel() const;
    int EscapeAnswer() const;
    void SetAnswerButtonsEnabled(bool enabled);

    MessageBoxRequest m_Request;
    QString m_Caption;
    std::vector<ButtonEntry> m_Buttons;
    QCheckBox* m_CheckBox = nullptr;
    QLabel* m_TextLabel = nullptr;
    QPushButton* m_DefaultButton = nullptr;
    int m_DefaultId = IDOK;
    QString m_DefaultText;
    QTimer* m_AutoCloseTimer = nullptr;
    QTimer* m_DisabledTimer = nullptr;
    int m_AutoCloseCount = 0;
    int m_DisabledCount = 0;
    int m_Answer = -1;
};

} // namespace orbisk
