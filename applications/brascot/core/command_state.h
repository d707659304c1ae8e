#pragma once

#include <map>
#include <string>
#include <vector>

namespace brascot {

// How one command shows in the menus and toolbars.
struct CommandUi
{
    bool enabled = false;
    bool visible = true;
    std::string text; // empty: the menu's own text

    friend bool operator==(const CommandUi&, const CommandUi&) = default;
};

// What every command shows right now. A command that no rule speaks of is
// disabled: a command whose work is not there is never offered. The frame
// refreshes the state when a menu is about to show and when a document reports
// a change, and applies it to its actions.
class CommandState
{
public:
    // Back to the defaults: every command disabled, visible, with its own text.
    void Reset() { m_Commands.clear(); }

    void Enable(int id, bool enabled) { m_Commands[id].enabled = enabled; }
    // Hides the command: the update rule of an item "removed" from a menu.
    void SetVisible(int id, bool visible) { m_Commands[id].visible = visible; }
    void SetText(int id, std::string text) { m_Commands[id].text = std::move(text); }

    CommandUi Get(int id) const;

private:
    std::map<int, CommandUi> m_Commands;
};

// Whatever answers commands: the application, a document. The frame routes a
// command to the active document first, then to the application, like the
// update rules.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;
    // Sets the state of the commands this target answers.
    virtual void UpdateCommands(CommandState& state) = 0;
    // Runs the command; false when this target does not answer it.
    virtual bool OnCommand(int id) = 0;
};

// The chain of targets, first asked first. Targets are borrowed.
class CommandRouter
{
public:
    explicit CommandRouter(std::vector<CommandTarget*> targets = {}) : m_Targets(std::move(targets)) {}

    void SetTargets(std::vector<CommandTarget*> targets) { m_Targets = std::move(targets); }
    // A fresh state from every target's rules, the last target's rules first so
    // that the first target (the active document) has the last word.
    CommandState Refresh() const;
    // The first target that answers runs the command; false when none does or
    // the command is disabled.
    bool Route(int id) const;

private:
    std::vector<CommandTarget*> m_Targets;
};

} // namespace brascot
