#pragma once

#include "platform/ui_service.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace orbisk {

// The user interface as core code sees it in the programs. Any thread may ask;
// the question is queued to the GUI thread and the asking worker waits for the
// answer. The GUI thread never waits on a worker: once the program closes
// (Shutdown, or the application quitting), waiting and later questions get the
// box's default button as their answer.
class QtUiService : public QObject, public UiService
{
    Q_OBJECT
public:
    explicit QtUiService(QWidget* owner = nullptr, QObject* parent = nullptr);
    ~QtUiService() override;

    int MessageBox(const MessageBoxRequest& request) override;
    void Report(int code, const std::string& text) override;
    using UiService::MessageBox;

    // Runs a question (a dialog) on the GUI thread and returns its answer; the
    // calling thread waits. Once closing, `fallback` without asking.
    int Ask(std::function<int()> question, int fallback);

    // Answers every waiting and every later question with its default button.
    void Shutdown();

signals:
    // A UI callback code and its text, delivered on the GUI thread.
    void Reported(int code, const QString& text);

private:
    QPointer<QWidget> m_Owner;
    std::mutex m_Mutex;
    std::condition_variable m_Answered;
    bool m_Closing = false;
};

} // namespace orbisk
