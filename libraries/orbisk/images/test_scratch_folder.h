#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace orbisk {

// A fresh folder per test, removed afterwards.
class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = std::filesystem::path(::testing::TempDir()) /
                   (std::string("orbisk_") + test->test_suite_name() + "_" + test->name() + "_" +
                    std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    std::string Path(const std::string& name) const { return (m_Folder / name).string(); }

    // A death test's child runs SetUp in a process of its own and leaves
    // through _Exit, past TearDown: it removes its own folder on the way out.
    [[noreturn]] void ExitChild(int code) const
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        std::_Exit(code);
    }

    std::filesystem::path m_Folder;
};

} // namespace orbisk
