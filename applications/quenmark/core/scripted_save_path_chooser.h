#pragma once

#include "quenmark/core/export_naming.h"

#include <deque>
#include <vector>

namespace quenmark::test {

// The save-as dialog of tests: answers from a script (empty, as a cancelled
// dialog, when it runs out) and keeps every question.
struct ScriptedSavePathChooser final : SavePathChooser
{
    std::deque<std::filesystem::path> answers;
    std::vector<SavePathRequest> asked;

    std::filesystem::path AskSavePath(const SavePathRequest& request) override
    {
        asked.push_back(request);
        if (answers.empty())
            return {};
        std::filesystem::path answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace quenmark::test
