#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbisk {

// What reading a file (the hardware file, a template or a test file) found
// that the operator must hear of before a run: errors (the file cannot be used
// as written: the test is refused) and notices (a value read otherwise than
// written, a part ignored), each naming the file and its line.
class ReadReport
{
public:
    // The file the findings name ("Run1.tst").
    void SetSource(std::string source);
    // `at` is a position on the line (see SectionLine).
    void Error(std::istream& in, std::streamoff at, const std::string& text);
    void Notice(std::istream& in, std::streamoff at, const std::string& text);
    // An error of the whole file, at no line of it.
    void FileError(const std::string& text);

    bool HasErrors() const { return !m_Errors.empty(); }
    // The first findings, and how many more there were.
    std::vector<std::string> Errors() const;
    std::vector<std::string> Notices() const;
    void Clear();

    // A junk file must not give a list no one can read.
    static constexpr size_t kMaxListed = 20;

private:
    std::string Where(std::istream& in, std::streamoff at);
    size_t LineOf(std::istream& in, std::streamoff at);

    std::string m_Source;
    std::vector<std::string> m_Errors, m_Notices;
    size_t m_MoreErrors = 0, m_MoreNotices = 0;
    // Lines are counted forward from the last finding's position.
    const std::istream* m_Counted = nullptr;
    std::streamoff m_CountedTo = 0;
    size_t m_LineEndsBefore = 0;
};

} // namespace orbisk
