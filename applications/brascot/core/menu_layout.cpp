/*
 * Builds the menu bars of the application as plain data: a tree of entries holding text, command
 * id, shortcuts and children. MenuBar picks one of three bars by resource id, and each bar is
 * assembled from the small builders Item, Separator and Menu plus the shared File commands and
 * Help menu. MenuCommandIds takes such a tree and flattens it into the list of command ids it
 * offers. No state is kept between calls, so every bar is built afresh and belongs to the caller.
 */
#include "brascot/core/menu_layout.h"

#include "brascot/core/command_ids.h"

#include <algorithm>

namespace brascot {
namespace {

// Text and shortcuts are taken by value and moved into the entry. An ampersand in the text marks
// the mnemonic letter, as in Windows menus, so "E&xit" answers to x; keep these letters distinct
// within one menu.
MenuEntry Item(std::string text, int id, std::vector<std::string> shortcuts = {})
{
    return MenuEntry{std::move(text), id, std::move(shortcuts), {}};
}

// A separator is an entry left wholly at its defaults, with no text, shortcuts or children.
MenuEntry Separator()
{
    return MenuEntry{};
}

// The id of 0 marks a heading rather than a command: CollectIds passes over it but still descends
// into the children.
MenuEntry Menu(std::string text, std::vector<MenuEntry> children)
{
    return MenuEntry{std::move(text), 0, {}, std::move(children)};
}

// The application commands every bar's File menu starts with.
std::vector<MenuEntry> ApplicationCommands()
{
    return {Item("Collect &New", ID_COLLECT_NEW, {"Ctrl+N"}),
            Item("&Review Protocol", ID_REVIEW_PROTOCOL, {"Ctrl+R", "Ctrl+O"}),
            Item("&Analyze And Review Images", ID_ANALYZE_AND_REVIEW_IMAGES, {"Ctrl+A"}),
            Item("Import Images", ID_IMPORT_IMAGES)};
}

MenuEntry HelpMenu()
{
    return Menu("&Help", {Item("&About...", ID_APP_ABOUT)});
}

std::vector<MenuEntry> StartMenu()
{
    // This is a fresh vector, so what is appended here does not reach the File menus of the other
    // bars.
    std::vector<MenuEntry> file = ApplicationCommands();
    file.push_back(Item("Process Queued Tracking Jobs", ID_PROCESS_QUEUED_TRACKING_JOBS));
    file.push_back(Separator());
    file.push_back(Item("E&xit", ID_APP_EXIT));
    return {Menu("&File", std::move(file)), HelpMenu()};
}

std::vector<MenuEntry> TestMenu()
{
    std::vector<MenuEntry> file = ApplicationCommands();
    // Elements of a braced list are const and cannot be moved from, so the loop takes each by
    // value and then moves that copy into the menu.
    for (MenuEntry entry :
         {Separator(), Item("Execute", ID_EXECUTE), Item("Stop", ID_STOP), Separator(),
          Item("&Save", ID_FILE_SAVE, {"Ctrl+S"}), Item("Save As Template", ID_SAVE_AS_TEMPLATE), Separator(),
          Item("E&xit", ID_APP_EXIT)})
        file.push_back(std::move(entry));
    return {Menu("&File", std::move(file)),
            Menu("&Edit", {Item("Cu&t", ID_EDIT_CUT, {"Ctrl+X", "Shift+Del"}),
                           Item("&Copy", ID_EDIT_COPY, {"Ctrl+C", "Ctrl+Ins"}),
                           Item("&Paste", ID_EDIT_PASTE, {"Ctrl+V", "Shift+Ins"})}),
            Menu("&Tools", {Item("Reset Actuators", ID_RESET_ACTUATORS),
                            Item("Zero Load Cells", ID_ZERO_LOAD_CELLS),
                            Item("Move to Specified Size", ID_MOVE_TO_SPECIFIED_SIZE),
                            Item("Move to Specified Load", ID_MOVE_TO_SPECIFIED_LOAD),
                            Item("Snap Image", ID_SNAP_IMAGE),
                            Separator(),
                            Item("Zero Position Calibration", ID_ZERO_POSITION_CALIBRATION),
                            Item("Custom Position Calibration", ID_CUSTOM_POSITION_CALIBRATION),
                            Item("Load Cell Calibration", ID_LOAD_CELL_CALIBRATION),
                            Item("Load Cell Calibration (Free Weight)", ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT),
                            Item("Calibrate Pressure Sensor", ID_CALIBRATE_PRESSURE_SENSOR),
                            Item("Image Scale Calibration", ID_IMAGE_SCALE_CALIBRATION),
                            Item("System Compensation", ID_SYSTEM_COMPENSATION),
                            Item("Factory System Compensation", ID_FACTORY_SYSTEM_COMPENSATION),
                            Item("SROM Program", ID_SROM_PROGRAM),
                            Item("Dyn4 Program", ID_DYN4_PROGRAM),
                            Separator(),
                            Item("Calibrate Piezo", ID_CALIBRATE_PIEZO),
                            Item("Read Stage Positions", ID_READ_STAGE_POSITIONS),
                            Item("Exercise Stage Axes", ID_EXERCISE_STAGE_AXES)}),
            Menu("&Settings", {Item("Hardware", ID_HARDWARE_SETTINGS), Item("Graphs", ID_GRAPHS),
                               Item("Data Output", ID_DATA_OUTPUT), Item("Motion Control", ID_MOTION_CONTROL),
                               Item("Advanced", ID_ADVANCED), Item("Range Limits", ID_RANGE_LIMITS),
                               Item("Sign Convention", ID_SIGN_CONVENTION),
                               Item("Strain From Image", ID_STRAIN_FROM_IMAGE)}),
            Menu("Specimen", {Item("Dimensions", ID_DIMENSIONS), Item("Comments", ID_COMMENTS)}),
            HelpMenu()};
}

// Copy is the sole Edit command here. Its shortcuts are written out again rather than shared with
// TestMenu, so a change to them has to be made in both places.
std::vector<MenuEntry> ReviewMenu()
{
    std::vector<MenuEntry> file = ApplicationCommands();
    file.push_back(Separator());
    file.push_back(Item("E&xit", ID_APP_EXIT));
    return {Menu("&File", std::move(file)),
            Menu("&Edit", {Item("&Copy", ID_EDIT_COPY, {"Ctrl+C", "Ctrl+Ins"})}),
            Menu("&View",
                 {Item("Zoom In", ID_ZOOM_IN), Item("Zoom Out", ID_ZOOM_OUT), Item("Zoom 100%", ID_ZOOM_100),
                  Item("Previous Zoom", ID_PREVIOUS_ZOOM), Item("Zoom Rectangle", ID_ZOOM_RECTANGLE)}),
            Menu("Export", {Item("Data Points", ID_EXPORT_DATA_POINTS),
                            Item("Current Image", ID_EXPORT_CURRENT_IMAGE), Item("Movie", ID_EXPORT_MOVIE)}),
            Menu("Settings",
                 {Item("Data Points", ID_SETTINGS_DATA_POINTS), Item("Displacements", ID_DISPLACEMENTS),
                  Item("Strains", ID_STRAINS), Item("Test Data", ID_TEST_DATA),
                  Item("Advanced Tracking Preferences", ID_ADVANCED_TRACKING_PREFERENCES)}),
            HelpMenu()};
}

// Walks the tree depth first, a parent before its children, and appends to the caller's list.
// Because the same list is passed down the recursion, an id found in one menu is not added again
// from another. The recursion ends at entries without children.
void CollectIds(const std::vector<MenuEntry>& entries, std::vector<int>& ids)
{
    for (const MenuEntry& entry : entries) {
        // The linear search keeps ids in order of first appearance, which a set would lose, and is
        // cheap for lists of this size.
        if (entry.id > 0 && std::find(ids.begin(), ids.end(), entry.id) == ids.end())
            ids.push_back(entry.id);
        CollectIds(entry.children, ids);
    }
}

} // namespace

std::vector<MenuEntry> MenuBar(int resourceId)
{
    switch (resourceId) {
    case IDR_MAINFRAME:
        return StartMenu();
    case IDR_TEST_MENU:
        return TestMenu();
    case IDR_REVIEW_MENU:
        return ReviewMenu();
    default:
        // An unknown resource id gives an empty bar rather than an error, and MenuCommandIds then
        // returns an empty list for it.
        return {};
    }
}

// Ids come back in menu order without repeats. For the start bar, with positive and distinct ids,
// that is seven: four shared commands, the queued tracking jobs, Exit and About; the two headings
// and the separator add none.
std::vector<int> MenuCommandIds(const std::vector<MenuEntry>& bar)
{
    std::vector<int> ids;
    CollectIds(bar, ids);
    return ids;
}

} // namespace brascot
