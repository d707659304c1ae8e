#pragma once

#include "brascot/core/app_dialogs.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brascot {

// The application's file dialogs in window tests: every test file asked for
// is the recorded test given; a new test and an import are declined.
class RecordedTestDialogs final : public AppDialogs
{
public:
    explicit RecordedTestDialogs(std::filesystem::path test) : m_Test(std::move(test)) {}
    bool AskNewTest(NewTestModel&) override { return false; }
    std::filesystem::path AskTestFile(const std::filesystem::path&) override { return m_Test; }
    std::optional<std::vector<std::string>> AskImportSelection(const std::filesystem::path&) override
    {
        return std::nullopt;
    }
    void ShowAbout() override {}

    std::filesystem::path m_Test;
};

} // namespace brascot
