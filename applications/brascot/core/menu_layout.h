#pragma once

#include <string>
#include <vector>

namespace brascot {

// One entry of a menu: a command (id > 0), a separator (id 0, no children) or a
// sub-menu (children). Texts carry the "&" of their access key; shortcuts are
// in portable key-sequence text ("Ctrl+N"), the first one shown in the menu.
struct MenuEntry
{
    std::string text;
    int id = 0;
    std::vector<std::string> shortcuts;
    std::vector<MenuEntry> children;

    bool IsSeparator() const { return id == 0 && children.empty(); }
    bool IsSubMenu() const { return !children.empty(); }
};

// The menu bars of the program by resource id (IDR_MAINFRAME, IDR_TEST_MENU,
// IDR_REVIEW_MENU); empty for any other id. Every command of a bar is enabled
// only by the rules of its command target (CommandState).
std::vector<MenuEntry> MenuBar(int resourceId);

// Every command id that appears in a menu bar, in menu order, without repeats.
std::vector<int> MenuCommandIds(const std::vector<MenuEntry>& bar);

} // namespace brascot
