/*
 * Collects what was found wrong in a file, each finding with its source and line, up to a fixed
 * number per list; the rest are only counted. A finding comes with a byte position, which LineOf
 * turns into a line number by reading the stream again and then putting it back as it was.
 */
#include "platform/read_report.h"

#include "platform/number_text.h"

#include <algorithm>
#include <istream>

namespace orbisk {

namespace {

// With 23 errors the result is the first 20 and a last entry "... and 3 more."
std::vector<std::string> Listed(const std::vector<std::string>& items, size_t more)
{
    std::vector<std::string> listed = items;
    if (more > 0)
        listed.push_back("... and " + FormatInt(static_cast<int64_t>(more)) + " more.");
    return listed;
}

} // namespace

void ReadReport::SetSource(std::string source)
{
    m_Source = std::move(source);
    // Another file may come in a stream at the same address, so the count must start afresh.
    m_Counted = nullptr;
}

void ReadReport::Error(std::istream& in, std::streamoff at, const std::string& text)
{
    // Once the list is full the line is not worked out, so further findings cost no reading.
    if (m_Errors.size() < kMaxListed)
        m_Errors.push_back(Where(in, at) + text);
    else
        ++m_MoreErrors;
}

void ReadReport::FileError(const std::string& text)
{
    if (m_Errors.size() < kMaxListed)
        m_Errors.push_back((m_Source.empty() ? std::string() : m_Source + ": ") + text);
    else
        ++m_MoreErrors;
}

void ReadReport::Notice(std::istream& in, std::streamoff at, const std::string& text)
{
    if (m_Notices.size() < kMaxListed)
        m_Notices.push_back(Where(in, at) + text);
    else
        ++m_MoreNotices;
}

std::vector<std::string> ReadReport::Errors() const
{
    return Listed(m_Errors, m_MoreErrors);
}

std::vector<std::string> ReadReport::Notices() const
{
    return Listed(m_Notices, m_MoreNotices);
}

void ReadReport::Clear()
{
    m_Errors.clear();
    m_Notices.clear();
    m_MoreErrors = m_MoreNotices = 0;
    m_Counted = nullptr;
}

std::string ReadReport::Where(std::istream& in, std::streamoff at)
{
    const std::string source = m_Source.empty() ? std::string() : m_Source + ", ";
    if (at < 0)
        return source + "at its end: ";
    return source + "line " + FormatInt(static_cast<int64_t>(LineOf(in, at))) + ": ";
}

size_t ReadReport::LineOf(std::istream& in, std::streamoff at)
{
    const std::ios::iostate state = in.rdstate();
    // A stream that has failed or met its end refuses to tell or seek until its state is cleared.
    in.clear();
    const std::streamoff here = in.tellg();
    if (m_Counted != &in || at < m_CountedTo) {
        m_Counted = &in;
        m_CountedTo = 0;
        m_LineEndsBefore = 0;
    }
    in.seekg(m_CountedTo);
    char buffer[65536];
    while (m_CountedTo < at && in) {
        in.read(buffer,
                static_cast<std::streamsize>(std::min<std::streamoff>(sizeof buffer, at - m_CountedTo)));
        const std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        for (std::streamsize i = 0; i < got; ++i)
            m_LineEndsBefore += buffer[i] == '\n';
        m_CountedTo += got;
    }
    in.clear();
    if (here >= 0)
        in.seekg(here);
    // The caller gets back the state it had, so its own read loop ends as before.
    in.clear(state);
    return m_LineEndsBefore + 1;
}

} // namespace orbisk
