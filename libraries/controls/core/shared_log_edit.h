#pragma once

#include <functional>
#include <string>
#include <utility>

namespace orbisk {
class UiService;
}

namespace controls {

// Whether writing `toWrite` would replace what someone else saved in a log
// while an editor had it open: the log no longer holds what the editor read
// when it opened, and it holds something other than what the editor writes.
bool LogChangedElsewhere(const std::string& readAtOpen, const std::string& holdsNow,
                         const std::string& toWrite);

// A test's log that windows of both programs may edit at once (its comments,
// its specimen dimensions). It remembers the log as the editor read it when
// it opened; before the editor writes, the log is read again and, when
// someone else saved a different text meanwhile, the person is asked before
// it is replaced. Logs are compared in the form `read` gives them, so that
// the line ends or number notation of another writer are no change.
class SharedLogEdit
{
public:
    // Reads the log now. `question` asks whether to replace what was saved
    // elsewhere; Yes replaces it.
    SharedLogEdit(std::function<std::string()> read, std::string question);
    // An editor that read the log itself (in `read`'s form) when it opened
    // compares with that reading, so that a save between its reading and this
    // one is not taken for the log it opened on.
    SharedLogEdit(std::function<std::string()> read, std::string question, std::string readAtOpen);

    const std::string& ReadAtOpen() const { return m_ReadAtOpen; }
    // Whether `toWrite` may be written: the log is as this editor read it,
    // or already holds `toWrite`, or the person answered Yes.
    bool MayReplace(const std::string& toWrite, orbisk::UiService& ui) const;
    // The editor wrote `text` and stays open: its next write compares with that.
    void Replaced(std::string text) { m_ReadAtOpen = std::move(text); }

private:
    std::function<std::string()> m_Read;
    std::string m_Question;
    std::string m_ReadAtOpen;
};

// A test's specimen dimensions log as an editor opening it now reads it, in
// the form `read` gives (each program's own text of the record it holds), or
// as the editor read it itself (`readAtOpen`).
SharedLogEdit DimensionsLogEdit(std::function<std::string()> read);
SharedLogEdit DimensionsLogEdit(std::function<std::string()> read, std::string readAtOpen);

} // namespace controls
