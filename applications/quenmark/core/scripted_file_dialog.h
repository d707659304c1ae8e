#pragma once

#include "quenmark/core/quenmark_app.h"

#include <deque>
#include <optional>
#include <vector>

namespace quenmark::test {

// The open-file dialog of tests: answers from a script (none when it runs
// out, as a cancelled dialog), and keeps every question.
struct ScriptedFileDialog final : FileDialogService
{
    std::deque<std::optional<std::filesystem::path>> answers;
    std::vector<OpenFileRequest> asked;

    std::optional<std::filesystem::path> AskOpenFile(const OpenFileRequest& request) override
    {
        asked.push_back(request);
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace quenmark::test
