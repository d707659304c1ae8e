/*
 * Carries a headless test from its command line to its end: arguments are sorted into values and
 * flags, the test folder is made and its log opened, the load's warnings are told, and signals
 * become end codes and reasons. Make has to run before Abandon or End, because it records whether
 * the folder was there already, and Abandon removes the folder unless it was. The message log is
 * shared state: Make opens it, Abandon and End close it, and loading diverts its echo for a while.
 */
#include "headless_driver.h"

#include "collections/test_folder.h"
#include "platform/message_log.h"

#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;
using namespace orbisk;

std::string DriverOptions::Get(const std::string& option, const std::string& otherwise) const
{
    const auto found = values.find(option);
    return found != values.end() ? found->second : otherwise;
}

bool ReadDriverOptions(int argc, char** argv, const std::set<std::string>& valued,
                       const std::set<std::string>& flags, DriverOptions& options, std::string& problem)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (flags.count(arg)) {
            options.flags.insert(arg);
        } else if (valued.count(arg) && i + 1 < argc) {
            // The next argument is the value whatever it looks like, even a flag's name; an option
            // given twice keeps its last value.
            options.values[arg] = argv[++i];
        } else {
            problem = "unknown or incomplete argument " + arg;
            return false;
        }
    }
    return true;
}

HeadlessTestFolder::HeadlessTestFolder(const fs::path& parent, const std::string& name)
    : m_Name(name), m_Parent(parent), m_Folder(parent / name), m_TestFile(m_Folder / (name + ".tst"))
{
}

int HeadlessTestFolder::Make(bool overwrite, const std::string& taken, const fs::path& templateFile)
{
    std::error_code error;
    m_Existed = fs::exists(m_Folder, error);
    if (m_Existed && !overwrite) {
        std::cerr << "A test named " << m_Name << " exists in " << m_Parent.string() << "; " << taken << "\n";
        return kExitFolder;
    }
    if (m_Existed) {
        const std::string left = RemoveTestFiles(m_Folder, m_Name);
        if (!left.empty()) {
            std::cerr << "The earlier test " << m_Name << " cannot be replaced: " << left << "\n";
            return kExitFolder;
        }
    }
    for (const char* sub : {"Logs", "Images"}) {
        fs::create_directories(m_Folder / sub, error);
        if (error || !fs::is_directory(m_Folder / sub, error)) {
            std::cerr << "Cannot create the test folder " << m_Folder / sub << ": " << error.message()
                      << "\n";
            // From here on the folder may be half made, so failures go through Abandon; the
            // returns above come before anything is created.
            return Abandon(kExitFolder);
        }
    }
    if (!templateFile.empty()) {
        fs::copy_file(templateFile, m_TestFile, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::cerr << "Cannot copy the template " << templateFile.string() << ": " << error.message()
                      << "\n";
            return Abandon(kExitFolder);
        }
    }
    // Opened last, since its path lies in the Logs folder made above; the failures before it are
    // told on std::cerr.
    MessageLog::Open((m_Folder / "Logs" / m_Name).string(), nullptr, nullptr);
    return 0;
}

int HeadlessTestFolder::Abandon(int code)
{
    // The log is closed first, as its path lies in the folder that may be removed next.
    MessageLog::Destroy();
    std::error_code error;
    if (!m_Existed)
        fs::remove_all(m_Folder, error);
    return code;
}

void HeadlessTestFolder::End(bool started)
{
    if (started)
        MessageLog::Destroy();
    else
        Abandon(0);
}

int32_t SignalEndCode(int signal)
{
    // A hang-up shares its code with a termination request; only the reason text tells them apart.
    return signal == SIGINT || signal == SIGQUIT ? Collection::kEndStoppedByOperator
                                                 : Collection::kEndTerminated;
}

std::string SignalStopReason(int signal)
{
    switch (signal) {
    case SIGINT:
        return "Test stopped by the operator (interrupt).";
    case SIGQUIT:
        return "Test stopped by the operator (quit).";
    case SIGHUP:
        return "Test ended: the program's terminal hung up.";
    default:
        return "Test ended: the program was asked to terminate.";
    }
}

void PrintRunStartWarnings(const Collection& collection)
{
    for (const auto& warnings : {collection.DataRateWarnings(), collection.ToleranceWarnings()})
        for (const std::string& warning : warnings)
            std::cout << "Warning: " << warning << "\n";
}

namespace {

// The message log's terminal echo goes to a buffer while this lives.
class HeldLogEcho
{
public:
    HeldLogEcho() { MessageLog::SetConsole(&m_Held); }
    // Runs also when the load throws, and before the buffer is destroyed, so the log is not left
    // pointing at a dead stream.
    ~HeldLogEcho() { MessageLog::SetConsole(nullptr); }
    HeldLogEcho(const HeldLogEcho&) = delete;
    HeldLogEcho& operator=(const HeldLogEcho&) = delete;

    // What was echoed, without the first whole line that reads `line` for
    // each of `lines`.
    std::string Without(const std::vector<std::string>& lines) const
    {
        std::string echo = m_Held.str();
        for (const std::string& line : lines) {
            const std::string whole = line + "\n";
            for (size_t at = echo.find(whole); at != std::string::npos; at = echo.find(whole, at + 1)) {
                // A match counts only at the start of a line. For "slow" in "too slow\nslow\n",
                // the match at 4 follows a space and is passed over; the one at 9 follows a
                // newline and is cut, leaving "too slow\n".
                if (at == 0 || echo[at - 1] == '\n') {
                    echo.erase(at, whole.size());
                    break;
                }
            }
        }
        return echo;
    }

private:
    std::ostringstream m_Held;
};

} // namespace

int32_t LoadTellingWarnings(const CollectionFile& file, const std::function<int32_t()>& load)
{
    std::string echo;
    int32_t loaded = 0;
    std::vector<std::string> warnings;
    {
        HeldLogEcho held;
        loaded = load();
        const std::vector<std::string> errors = file.GetErrors();
        // A warning that is also an error is left out of the list, so its line stays in the echo
        // and gets no "Warning:" line.
        for (const std::string& warning : file.GetWarnings())
            if (std::find(errors.begin(), errors.end(), warning) == errors.end())
                warnings.push_back(warning);
        // The text is copied out while the buffer still lives; the closing brace then ends the
        // diversion before anything is printed.
        echo = held.Without(warnings);
    }
    std::cout << echo;
    for (const std::string& warning : warnings)
        std::cout << "Warning: " << warning << "\n";
    return loaded;
}
