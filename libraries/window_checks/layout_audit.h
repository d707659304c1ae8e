#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace window_checks {

// The item rows the audit and its inspectors look at per table: a long table
// repeats its first rows.
constexpr int kAuditedRows = 60;

// The least plot of a chart a person reads values off: so many pixels across
// and so many lines of its tick font up.
constexpr int kLeastPlotWidth = 100;
constexpr int kLeastPlotLines = 4;

// Adds to problems that a plot of width x height pixels is too small to read
// values off with a tick font of lineHeight pixels.
void CheckPlotSize(int width, int height, int lineHeight, std::vector<QString>& problems);

// One thing a person would see wrong in a window.
struct LayoutFinding
{
    QString widget;  // where: the path of class names and texts from the window down
    QString problem; // what, with the numbers that show it
};

// Walks a shown window's widget tree and compares what each widget has to
// show with the room it was given, as a person looking at the screen would:
// - texts of labels, buttons, group boxes, tabs, header sections and item
//   cells fit their rectangles (font metrics against the rectangle), and the
//   text of a line edit or spin box fits inside its frame; a text that wraps
//   at words (in a wrapping view, or where its alignment asks for it, as Qt's
//   headings take it) has room for its widest word and for its lines;
// - no row or cell is shorter than its font;
// - no widget with content has no size, lies outside the window or is cut
//   off by a parent: content a scroll area's bars reach counts where they
//   bring it, which its own parents may cut (a workspace, which shows no
//   scroll bars, cuts its sub-windows); a tabbed workspace's sub-windows
//   under another tab are out of sight and not looked at;
// - content widgets do not overlap, side by side or in two containers;
// - no scroll area scrolls sideways, and no top-level window is larger than
//   its screen or lies off it.
// Checks of a program's own widgets (a chart's ticks) are added as inspectors.
class LayoutAudit
{
public:
    // Looks at one shown widget and reports what is wrong with it; `problems` gets one text per fault.
    using Inspector = std::function<void(const QWidget& widget, std::vector<QString>& problems)>;

    void AddInspector(Inspector inspector) { m_Inspectors.push_back(std::move(inspector)); }
    // Widgets that inherit this class show content a person reads (a chart):
    // their size and place are checked as a label's are.
    void AddContentClass(const char* className) { m_ContentClasses.push_back(className); }
    // The program places the sub-windows of its workspaces itself (a person
    // does not arrange them): their content must not overlap either.
    void ArrangesSubWindows() { m_ArrangesSubWindows = true; }

    std::vector<LayoutFinding> Audit(const QWidget& window) const;

private:
    void AuditWidget(const QWidget& widget, const QWidget& window,
                     std::vector<LayoutFinding>& findings) const;

    bool ShowsContent(const QWidget& widget) const;
    void CheckOverlaps(const QWidget& parent, std::vector<QString>& problems) const;
    void CheckOverlapsAcross(const QWidget& window, std::vector<LayoutFinding>& findings) const;

    std::vector<Inspector> m_Inspectors;
    std::vector<const char*> m_ContentClasses;
    bool m_ArrangesSubWindows = false;
};

// "path: problem" lines, one per finding.
QString FormatFindings(const std::vector<LayoutFinding>& findings);

// A widget's path for a finding: class names, object names and texts from the window down.
QString WidgetPath(const QWidget& widget, const QWidget* window = nullptr);

} // namespace window_checks
