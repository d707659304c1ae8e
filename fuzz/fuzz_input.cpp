/*
 * Backs the fuzz targets with bulk reads from an input and with real files for parsers that take a
 * path. The scratch folder is a function-local static, so the first call that needs it creates it
 * and normal process exit removes it. Unpacking splits one input into named entries, checks each
 * name, then writes the entry below the caller's folder. It does not clear that folder first, so a
 * target that needs a clean start empties the scratch folder beforehand.
 */
#include "fuzz/fuzz_input.h"

#include "platform/message_log.h"
#include "testing/decimal_comma_locale.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <vector>

namespace fuzz {

namespace fs = std::filesystem;

std::span<const uint8_t> InputReader::Bytes(size_t count)
{
    // The position grows only by what is left, so this subtraction cannot wrap: with 3 bytes left,
    // a request for 10 returns 3.
    const size_t n = std::min(count, m_Size - m_At);
    const std::span<const uint8_t> bytes(m_Data + m_At, n);
    m_At += n;
    return bytes;
}

std::string_view InputReader::RestAsText()
{
    const std::span<const uint8_t> rest = Rest();
    return AsText(rest.data(), rest.size());
}

namespace {

// Files rewritten thousands of times a second belong in memory: on a disk
// file system each rewrite may wait for the disk.
fs::path ScratchParent()
{
    std::error_code error;
    const fs::path memory = "/dev/shm";
    if (fs::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0)
        return memory;
    return fs::temp_directory_path();
}

class Scratch
{
public:
    // The process id keeps fuzzers running side by side out of each other's files.
    Scratch() : m_Path(ScratchParent() / ("orbisk-fuzz-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_Path);
    }
    ~Scratch()
    {
        // The error code overload is needed because an exception leaving a destructor would end
        // the process.
        std::error_code ignored;
        fs::remove_all(m_Path, ignored);
    }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

bool IsPlainName(std::string_view name)
{
    // Both dot names consist of allowed characters, so the loop below would let them through. An
    // empty part comes from a leading or doubled slash.
    if (name.empty() || name == "." || name == ".." || name.size() > 100)
        return false;
    for (char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-' || c == '.' || c == ' ';
        if (!plain)
            return false;
    }
    return true;
}

// The relative path of a file line, or empty when it could lead elsewhere.
fs::path SafeRelativePath(std::string_view name)
{
    fs::path path;
    int depth = 0;
    while (!name.empty()) {
        const size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        // Four parts are the limit: "a/b/c/d" passes, while a fifth part rejects the whole name.
        if (!IsPlainName(part) || ++depth > 4)
            return {};
        path /= std::string(part);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    }
    return path;
}

constexpr std::string_view kFileLine = "=== ";
constexpr size_t kMaxFiles = 64;

} // namespace

const fs::path& ScratchFolder()
{
    static const Scratch scratch;
    return scratch.Path();
}

void ClearScratchFolder()
{
    std::error_code ignored;
    // Only the contents go; the folder itself must stay, since it is created just once per
    // process.
    for (const fs::directory_entry& entry : fs::directory_iterator(ScratchFolder(), ignored))
        fs::remove_all(entry.path(), ignored);
}

fs::path WriteScratchFile(const std::string& name, std::string_view bytes)
{
    const fs::path path = ScratchFolder() / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a parser opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

size_t UnpackFiles(std::string_view input, const fs::path& folder)
{
    // Where each file line starts: at the very start, or right after a line end.
    std::vector<size_t> starts;
    if (input.starts_with(kFileLine))
        starts.push_back(0);
    const std::string afterLineEnd = "\n" + std::string(kFileLine);
    // In "=== a\nx\n=== b\ny" the starts are 0 and 8, so the first file's content is "x\n", line
    // end included.
    for (size_t at = input.find(afterLineEnd); at != std::string_view::npos;
         at = input.find(afterLineEnd, at + 1))
        starts.push_back(at + 1);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    size_t made = 0;
    for (size_t i = 0; i < starts.size() && made < kMaxFiles; ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : input.size();
        std::string_view entry = input.substr(starts[i], end - starts[i]);
        entry.remove_prefix(kFileLine.size());
        const size_t lineEnd = entry.find('\n');
        std::string_view name = entry.substr(0, lineEnd);
        const std::string_view content =
            lineEnd == std::string_view::npos ? std::string_view() : entry.substr(lineEnd + 1);
        // A carriage return is not a plain character, so a name line ending in CRLF would
        // otherwise be dropped.
        if (name.ends_with('\r'))
            name.remove_suffix(1);
        const bool isFolder = name.ends_with('/');
        if (isFolder)
            name.remove_suffix(1);
        const fs::path relative = SafeRelativePath(name);
        // Rejected entries do not count towards the limit.
        if (relative.empty())
            continue;
        const fs::path path = folder / relative;
        if (isFolder) {
            fs::create_directories(path, ignored);
        } else {
            fs::create_directories(path.parent_path(), ignored);
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(content.data(), static_cast<std::streamsize>(content.size()));
        }
        ++made;
    }
    return made;
}

} // namespace fuzz

// Once, before the first input: the decimal-comma locale every test runs under,
// and a message log that writes nowhere (the parsers report every oddity there).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseDecimalCommaLocale();
    // A stream without a buffer discards its output. It is static because the log keeps using it
    // after this function returns.
    static std::ostream nowhere(nullptr);
    orbisk::MessageLog::SetConsole(&nowhere);
    return 0;
}
