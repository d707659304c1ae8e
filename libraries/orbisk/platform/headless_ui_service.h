#pragma once

#include "platform/ui_service.h"

#include <deque>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orbisk {

// The user interface of a run without windows (the command-line driver, tests):
// every question is printed and answered from a script, else by a fixed
// answer where the box offers it, else by the box's default button.
class HeadlessUiService final : public UiService
{
public:
    explicit HeadlessUiService(std::ostream* transcript = nullptr) : m_Transcript(transcript) {}

    int MessageBox(const MessageBoxRequest& request) override;
    void Report(int code, const std::string& text) override;
    using UiService::MessageBox;

    // Answers taken in order by the next questions.
    void QueueAnswer(int answer);
    // Used for any question that offers this answer once the queue is empty.
    void SetStandingAnswer(std::optional<int> answer);

    std::vector<MessageBoxRequest> Questions() const;
    std::vector<std::pair<int, std::string>> Reports() const;

private:
    std::ostream* m_Transcript;
    mutable std::mutex m_Mutex;
    std::deque<int> m_Answers;
    std::optional<int> m_StandingAnswer;
    std::vector<MessageBoxRequest> m_Questions;
    std::vector<std::pair<int, std::string>> m_Reports;
};

} // namespace orbisk
