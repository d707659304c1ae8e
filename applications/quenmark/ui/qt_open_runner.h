#pragma once

#include "quenmark/core/quenmark_app.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace quenmark {

// Opening a test on a worker thread behind the progress window. Cancel hands
// control back at once; the worker's result is then thrown away when it ends.
class QtOpenRunner final : public OpenRunner
{
public:
    explicit QtOpenRunner(QWidget* parent) : m_Parent(parent) {}
    ~QtOpenRunner() override;

    void Run(const std::string& text, std::function<bool(const std::atomic<bool>& cancel)> work,
             std::function<void(bool ok, bool cancelled)> done) override;
    // Waits for every worker (at the end of the program, once no question can block them).
    void JoinAll();

private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void JoinFinished();

    QPointer<QWidget> m_Parent;
    std::vector<Worker> m_Workers;
};

} // namespace quenmark
