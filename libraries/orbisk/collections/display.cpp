#include "collections/display.h"

#include "collections/keyword_section.h"

#include <mutex>
#include <ostream>

namespace orbisk {

namespace {

std::mutex& FactoryLock()
{
    static std::mutex lock;
    return lock;
}

DisplayFactory& Factory()
{
    static DisplayFactory factory;
    return factory;
}

} // namespace

std::string Display::KindName(int32_t kind)
{
    switch (kind) {
    case DisplayConsole:
        return "Console";
    case DisplayImage:
        return "Image";
    case DisplayVideo:
        return "Video";
    default:
        return "Invalid";
    }
}

void HeadlessDisplay::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    // Each entry is one line; what the window would make of it is not needed here.
    m_Words = RestOfLineWords(in);
    m_Key = m_Words.empty() ? 0 : TokenInt(m_Words.front());
    NextToken(in, token);
}

void HeadlessDisplay::WriteSettings(std::ostream& out) const
{
    out << m_Id << '\t' << KindName(m_Kind);
    for (const std::string& word : m_Words)
        out << '\t' << word;
    out << '\n';
}

void SetDisplayFactory(DisplayFactory factory)
{
    std::lock_guard<std::mutex> lock(FactoryLock());
    Factory() = std::move(factory);
}

std::unique_ptr<Display> CreateDisplayObject(int32_t kind)
{
    std::lock_guard<std::mutex> lock(FactoryLock());
    if (Factory()) {
        if (auto display = Factory()(kind))
            return display;
    }
    return std::make_unique<HeadlessDisplay>(kind);
}

} // namespace orbisk
