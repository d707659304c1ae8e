/*
 * Builds the Analysis and Images menus from two tables, whose rows pair a command id and text with
 * a lookup that finds a button on the active test's tabs. The lookup runs again at each menu
 * opening and each triggered command, so no button pointer is kept in between and the view may
 * change or be absent. A command then shows the button's page and clicks it, which leaves the work
 * itself to the tab.
 */
#include "quenmark/ui/analysis_menus.h"

#include "controls/veltrane_button.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/results_view.h"
#include "quenmark/images/edge_tracking_tab.h"
#include "quenmark/images/feature_tracking_tab.h"
#include "quenmark/images/image_view.h"
#include "quenmark/images/tracking_tab_ctrl.h"
#include "quenmark/ui/quenmark_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <vector>

namespace quenmark {
namespace {

using FindButton = std::function<QAbstractButton*(CQuenmarkView&)>;

struct ButtonCommand
{
    int id;
    const char* text;
    // Null when the tab that holds the button is absent.
    FindButton button;
};

// The lambda keeps the pointer, not the characters, so the caption must be a string literal or
// something else that lives as long as the menus. Line breaks and spaces in it are passed on
// unchanged. The view must have its data tab, as no null is checked here.
FindButton DataButton(const char* caption)
{
    return [caption](CQuenmarkView& view) -> QAbstractButton* {
        return view.Data()->Button(QString::fromUtf8(caption));
    };
}

// A view without an image tab gives null, which turns the command off.
FindButton ImageButton(const char* name)
{
    return [name](CQuenmarkView& view) -> QAbstractButton* {
        return view.Image() ? view.Image()->Button(QString::fromUtf8(name)) : nullptr;
    };
}

FindButton FeatureButton(const char* name)
{
    return [name](CQuenmarkView& view) -> QAbstractButton* {
        return view.Image() ? view.Image()->FeaturePage().Button(QString::fromUtf8(name)) : nullptr;
    };
}

// Static because the menus keep pointers to these rows: the vector must outlive them and never be
// changed after it is built.
const std::vector<ButtonCommand>& AnalysisCommands()
{
    static const std::vector<ButtonCommand> commands{
        {ID_ANALYSIS_SPECIMEN_DIMENSIONS, "Specimen &Dimensions...", DataButton("Specimen \nDimensions")},
        {ID_ANALYSIS_ADD_CURVE_FIT, "Add &Curve Fit...", DataButton("Add Curve Fit")},
        {ID_ANALYSIS_MATERIAL_MODELLING, "&Material Modelling...", DataButton("Material\n Modelling ")},
        {ID_ANALYSIS_COMPARE_TESTS, "Compare &Tests...", DataButton("Compare \nTests")},
        {ID_ANALYSIS_GRAPH_ARRANGEMENT, "&Graph Arrangement...", DataButton("Graph\n Arrangement")},
        {ID_ANALYSIS_TEST_PROTOCOL, "Test &Protocol...", DataButton("Test\n Protocol")},
        {ID_ANALYSIS_COMMENTS, "C&omments...", DataButton("Comments")},
        {ID_ANALYSIS_EXPORT_RESULTS, "&Export Results...",
         [](CQuenmarkView& view) -> QAbstractButton* {
             return view.Results() ? view.Results()->Button(QStringLiteral("Export")) : nullptr;
         }},
    };
    return commands;
}

const std::vector<ButtonCommand>& ImageCommands()
{
    static const std::vector<ButtonCommand> commands{
        {ID_IMAGES_ARRANGEMENT, "Image &Arrangement...", ImageButton("Image Arrangement")},
        {ID_IMAGES_EXPORT_MOVIE, "Export &Movie...", ImageButton("Export Movie")},
        {ID_IMAGES_CREATE_TRACKING_SET, "&Create Tracking Set...", FeatureButton("Create")},
        {ID_IMAGES_EDIT_TRACKING_SET, "&Edit Tracking Set...", FeatureButton("Edit")},
        {ID_IMAGES_DELETE_TRACKING_SET, "&Delete Tracking Set", FeatureButton("Delete")},
        {ID_IMAGES_EXPORT_POINTS, "E&xport Tracked Points...", FeatureButton("Export")},
        {ID_IMAGES_SELECT_IMAGES, "&Select Images", FeatureButton("Select Images")},
        {ID_IMAGES_EXPORT_EDGES, "Export Edge &Data...",
         [](CQuenmarkView& view) -> QAbstractButton* {
             return view.Image() ? view.Image()->TrackingTabs()->GetEdgeTrackingTab().ExportButton()
                                 : nullptr;
         }},
    };
    return commands;
}

// Adds one action per row, in table order. The lambdas take their own copy of `view`, so the
// caller's function object may go away once this returns, but whatever it refers to must last as
// long as the menu.
void AddMenu(QMenuBar& bar, const QString& title, const std::vector<ButtonCommand>& commands,
             const std::function<CQuenmarkView*()>& view, const AddMenuCommand& add)
{
    QMenu* menu = bar.addMenu(title);
    std::vector<std::pair<QAction*, const ButtonCommand*>> actions;
    for (const ButtonCommand& command : commands) {
        QAction* action = add(menu, command.id, QString::fromUtf8(command.text));
        actions.emplace_back(action, &command);
        // The menu is the context object, so the connection ends when the menu is deleted.
        QObject::connect(action, &QAction::triggered, menu, [view, find = command.button] {
            CQuenmarkView* tabs = view();
            QPointer<QAbstractButton> button = tabs ? find(*tabs) : nullptr;
            // The action's state dates from the last update and the button may have changed since,
            // so the button itself is asked again.
            if (!button || !button->isEnabled())
                return;
            // Shown before the click, so that what the click starts appears with its own tab in
            // front.
            BringToFront(*button);
            button->click();
        });
    }
    // Offered as the buttons are, whenever the menu opens.
    const auto update = [view, actions] {
        CQuenmarkView* tabs = view();
        for (const auto& [action, command] : actions) {
            QAbstractButton* button = tabs ? command->button(*tabs) : nullptr;
            action->setEnabled(button && button->isEnabled());
        }
    };
    // Run once now, as actions start enabled and would otherwise stay so until the menu is first
    // opened.
    update();
    QObject::connect(menu, &QMenu::aboutToShow, menu, update);
}

} // namespace

void AddAnalysisMenus(QMenuBar& bar, const std::function<CQuenmarkView*()>& view, const AddMenuCommand& add)
{
    AddMenu(bar, QStringLiteral("&Analysis"), AnalysisCommands(), view, add);
    // Whether there is an Images menu is settled here, once: a null view at this moment gives the
    // Analysis menu alone, with its commands off.
    const CQuenmarkView* tabs = view();
    if (tabs && tabs->Image())
        AddMenu(bar, QStringLiteral("&Images"), ImageCommands(), view, add);
}

void BringToFront(QWidget& widget)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page is the ancestor whose
    // parent is such a stack and whose grandparent is the tab widget. The walk goes upwards and
    // finds the innermost page first: a button on page B of a tab widget lying on page A of
    // another gives B, then A.
    std::vector<std::pair<QTabWidget*, QWidget*>> pages;
    for (QWidget* child = &widget; QWidget* parent = child->parentWidget(); child = parent)
        if (auto* stack = qobject_cast<QStackedWidget*>(parent))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                pages.emplace_back(tabs, child);
    // Backwards, so that A is shown before B.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
        page->first->setCurrentWidget(page->second);
}

} // namespace quenmark
