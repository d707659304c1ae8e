/*
 * Stands in for a user: each question is recorded, given an answer and, with a transcript,
 * printed, while reports are kept for later reading. One mutex guards the answers and both
 * records, so threads may ask, report and read at once.
 */
#include "platform/headless_ui_service.h"

#include <algorithm>

namespace orbisk {

int HeadlessUiService::MessageBox(const MessageBoxRequest& request)
{
    // Held to the end, so transcript lines keep the order of the questions.
    std::lock_guard lock(m_Mutex);
    m_Questions.push_back(request);
    int answer;
    const std::vector<int> offered = MessageBoxButtonIds(request);
    if (!m_Answers.empty()) {
        // A queued answer is used even when the box does not offer it; only the standing answer is
        // checked against the buttons.
        answer = m_Answers.front();
        m_Answers.pop_front();
    } else if (m_StandingAnswer &&
               std::find(offered.begin(), offered.end(), *m_StandingAnswer) != offered.end()) {
        answer = *m_StandingAnswer;
    } else {
        answer = MessageBoxDefaultButtonId(request);
    }
    if (m_Transcript) {
        *m_Transcript << "[" << (request.caption.empty() ? "Error" : request.caption) << "] " << request.text
                      << " -> " << answer << '\n';
        m_Transcript->flush();
    }
    return answer;
}

void HeadlessUiService::Report(int code, const std::string& text)
{
    std::lock_guard lock(m_Mutex);
    m_Reports.emplace_back(code, text);
}

void HeadlessUiService::QueueAnswer(int answer)
{
    std::lock_guard lock(m_Mutex);
    m_Answers.push_back(answer);
}

void HeadlessUiService::SetStandingAnswer(std::optional<int> answer)
{
    std::lock_guard lock(m_Mutex);
    m_StandingAnswer = answer;
}

std::vector<MessageBoxRequest> HeadlessUiService::Questions() const
{
    std::lock_guard lock(m_Mutex);
    return m_Questions;
}

std::vector<std::pair<int, std::string>> HeadlessUiService::Reports() const
{
    std::lock_guard lock(m_Mutex);
    return m_Reports;
}

} // namespace orbisk
