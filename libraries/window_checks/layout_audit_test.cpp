/*
 * Places small widgets by hand in shown windows and checks what LayoutAudit says of them, then
 * runs Tour through stops of several kinds. The fault cases share one parameterised test: a case's
 * `build` fills a Window, Shown() shows, settles and audits it, and the findings joined by
 * FormatFindings must contain the case's text. The tests without a fault use the same steps and
 * expect no findings, which guards against false alarms. A test that scrolls or switches
 * sub-windows afterwards audits again itself. The tour tests count closed dialogs and compare
 * visited and missing names in the order of the stops.
 */
#include "window_checks/layout_audit.h"
#include "window_checks/window_tour.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <gtest/gtest.h>

#include <memory>

namespace window_checks {
namespace {

// A shown window of 400x300 whose children the cases place by hand.
struct Window
{
    Window()
    {
        // Small and near the screen's corner, so that on a screen of more than 410x310 the checks
        // against the screen add no finding of their own to a case.
        widget.resize(400, 300);
        widget.move(10, 10);
    }
    // Audits with a plain LayoutAudit, without inspectors or content classes; a test that needs
    // those shows the widget itself. The exposure check is an EXPECT because gtest's fatal
    // assertions can't be used in a function that returns a value.
    std::vector<LayoutFinding> Shown()
    {
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        // Exposure alone does not mean that scroll areas, tables and sub-windows have taken their
        // final places. The audit compares rectangles, so it has to come after their layout.
        Settle();
        return LayoutAudit().Audit(widget);
    }
    QWidget widget;
};

struct FaultCase
{
    // Becomes the end of the test's name in gtest, so it has to be unique among the cases and free
    // of spaces and punctuation.
    const char* name;
    // Runs before the window is shown; children made here with the window as parent are shown and
    // destroyed along with it.
    std::function<void(QWidget&)> build;
    const char* expected; // a piece of the one finding's text
};

class LayoutAuditFaults : public ::testing::TestWithParam<FaultCase>
{
};

// The text is looked for in all findings joined together, so a further finding beside the expected
// one does not fail the case. The empty check comes first, to tell an audit that found nothing
// from one that worded its finding differently.
TEST_P(LayoutAuditFaults, FindsTheFault)
{
    Window window;
    GetParam().build(window.widget);
    const std::vector<LayoutFinding> findings = window.Shown();
    ASSERT_FALSE(findings.empty());
    const QString text = FormatFindings(findings);
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().expected))) << text.toStdString();
}

// A page of 300x600 in a scroll area, a button at its top and one at its bottom.
QScrollArea* ScrolledPage()
{
    // Returned without a parent: the caller hands it to a workspace or gives it a parent, which
    // then owns it.
    auto* area = new QScrollArea;
    auto* page = new QWidget;
    // The area is not set to resize its page, so the page stays 600 px high and needs a vertical
    // bar in any lower area. Its 280 px leave 20 px of a 300 px wide area for the frame and that
    // bar, so that it need not scroll sideways.
    page->resize(280, 600);
    (new QPushButton(QStringLiteral("Top"), page))->setGeometry(10, 10, 80, 30);
    (new QPushButton(QStringLiteral("Bottom"), page))->setGeometry(10, 560, 80, 30);
    area->setWidget(page);
    return area;
}

// Three rows of "Modulus" and "12.5" under two headings, owned by `parent`. A case spoils one
// size, through the arguments or by setting a column or text afterwards, and leaves the others
// with room.
QTableWidget* Table(QWidget& parent, int rowHeight, int columnWidth)
{
    auto* table = new QTableWidget(3, 2, &parent);
    table->setGeometry(10, 10, 300, 200);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Maximum Stress (kPa)")});
    // RowShorterThanFont asks for rows of 4 px, so the least size the row header allows has to lie
    // below that.
    table->verticalHeader()->setMinimumSectionSize(1);
    for (int row = 0; row < 3; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Modulus")));
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("12.5")));
        table->setRowHeight(row, rowHeight);
    }
    table->setColumnWidth(0, columnWidth);
    // With a first column of 100 px the columns take 240 of the table's 300 px, which leaves 60 px
    // for the row header and the frame before the table would scroll sideways.
    table->setColumnWidth(1, 140);
    return table;
}

// The table's headings wrap at words, in a heading row `lines` lines high.
void WrapHeadings(QTableWidget& table, int lines)
{
    // The word wrap flag is a text flag and not one of the alignment flags, hence the conversion
    // through an integer. The audit reads the wish to wrap from this alignment.
    QHeaderView* header = table.horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment::fromInt(Qt::TextWordWrap));
    // Measured in the header's own font, which a style may set apart from the table's. With a line
    // spacing of 16 px, three lines give 3 * 16 + 8 = 56 px, the 8 px being room for margins.
    header->setFixedHeight(QFontMetrics(header->font()).lineSpacing() * lines + 8);
}

// The expected pieces give numbers where the geometry alone fixes them and leave out what depends
// on the font. ButtonsOverlap: the first button ends at 85 across and 35 down, the second starts
// at 50 and 20, which gives 35x15. OutsideTheWindow: a button starting at 380 in a window 400 wide
// shows 20 of its 80 px.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutAuditFaults,
    ::testing::Values(
        FaultCase{
            "LabelTooNarrow",
            [](QWidget& w) { (new QLabel(QStringLiteral("Maximum Stress"), &w))->setGeometry(5, 5, 30, 30); },
            "text 'Maximum Stress' needs"},
        FaultCase{"WrappedLabelTooLow",
                  [](QWidget& w) {
                      auto* label = new QLabel(
                          QStringLiteral("A long sentence that wraps over several lines here"), &w);
                      // With wrapping on, the width of 60 px is no fault as long as each word fits
                      // it; the 12 px of height are what the lines lack. The needed height varies
                      // with the font, so the expected text starts after it.
                      label->setWordWrap(true);
                      label->setGeometry(5, 5, 60, 12);
                  },
                  "px height, has 12"},
        FaultCase{"ButtonTextClipped",
                  [](QWidget& w) {
                      (new QPushButton(QStringLiteral("Material\nModelling"), &w))->setGeometry(5, 5, 40, 20);
                  },
                  "text 'Material Modelling' needs"},
        FaultCase{"RowShorterThanFont", [](QWidget& w) { Table(w, 4, 100); }, "is 4 px high"},
        FaultCase{"CellTextClipped", [](QWidget& w) { Table(w, 30, 12); }, "'Modulus' needs"},
        FaultCase{"HeadingClipped",
                  [](QWidget& w) {
                      QTableWidget* table = Table(w, 30, 100);
                      // Narrows the column from 140 to 40 px. The heading does not wrap here, so
                      // it has to fit on one line.
                      table->setColumnWidth(1, 40);
                  },
                  "heading 'Maximum Stress (kPa)' needs"},
        FaultCase{"WrappedHeadingTooLow",
                  [](QWidget& w) {
                      QTableWidget* table = Table(w, 30, 100);
                      // At 70 px the three words can't share a line, while WrapHeadings gives the
                      // heading row the height of one. The expected text goes on with "is" where a
                      // text that is too wide "needs", so the two heading cases can't pass for one
                      // another.
                      table->setColumnWidth(1, 70);
                      WrapHeadings(*table, 1);
                  },
                  "heading 'Maximum Stress (kPa)' is"},
        FaultCase{"WrappedCellWordTooWide",
                  [](QWidget& w) {
                      // Item views wrap at words by default. Rows of 60 px give the two words a
                      // line each, so that what falls short is the 50 px column, for a single
                      // word.
                      QTableWidget* table = Table(w, 60, 100);
                      table->item(0, 0)->setText(QStringLiteral("Modulus Elasticity"));
                      table->setColumnWidth(0, 50);
                  },
                  "'Modulus Elasticity' needs"},
        FaultCase{"ButtonsOverlap",
                  [](QWidget& w) {
                      (new QPushButton(QStringLiteral("Up"), &w))->setGeometry(5, 5, 80, 30);
                      (new QPushButton(QStringLiteral("Down"), &w))->setGeometry(50, 20, 80, 30);
                  },
                  "overlap by 35x15"},
        FaultCase{"ButtonsOverlapAcrossContainers",
                  [](QWidget& w) {
                      // Containers show nothing themselves: only their buttons meet.
                      for (const int left : {0, 150}) {
                          // The boxes start at 0 and 150. The first button spans 120 to 200 in the
                          // window and the second 150 to 230, which gives the overlap of 50 px
                          // over their full height of 30. Each button lies whole inside its own
                          // box, so no cut is involved.
                          auto* box = new QWidget(&w);
                          box->setGeometry(left, 0, 200, 100);
                          (new QPushButton(QStringLiteral("Jog"), box))
                              ->setGeometry(left == 0 ? 120 : 0, 10, 80, 30);
                      }
                  },
                  "overlaps QWidget/QWidget/QPushButton'Jog' by 50x30"},
        FaultCase{"LineEditTextClipped",
                  [](QWidget& w) {
                      (new QLineEdit(QStringLiteral("123456.789 mm"), &w))->setGeometry(5, 5, 40, 30);
                  },
                  "text '123456.789 mm' needs"},
        FaultCase{"SpinBoxValueClipped",
                  [](QWidget& w) {
                      auto* spin = new QSpinBox(&w);
                      // The range has to come before the value: a spin box starts with 0 to 99 and
                      // would cut 12345678 down to 99, which fits. The finding then names the line
                      // edit inside the spin box, as that is the widget holding the text.
                      spin->setRange(0, 99999999);
                      spin->setValue(12345678);
                      spin->setGeometry(5, 5, 50, 30);
                  },
                  "QSpinBox/QLineEdit: text '12345678' needs"},
        FaultCase{"CutOffByItsParent",
                  [](QWidget& w) {
                      auto* box = new QWidget(&w);
                      // The button runs from 170 to 250 in a box 200 wide, so its last 50 px are
                      // cut. The window is 400 wide and would have shown them: the cut is the
                      // box's alone.
                      box->setGeometry(0, 0, 200, 100);
                      (new QPushButton(QStringLiteral("Cancel"), box))->setGeometry(170, 10, 80, 30);
                  },
                  "is cut off by"},
        // A workspace shows no scroll bars: what lies past its edge is not seen.
        FaultCase{"CutOffByAWorkspace",
                  [](QWidget& w) {
                      auto* workspace = new QMdiArea(&w);
                      workspace->setGeometry(0, 0, 300, 200);
                      QMdiSubWindow* frame = workspace->addSubWindow(new QPushButton(QStringLiteral("Stop")),
                                                                     Qt::FramelessWindowHint);
                      // Without a title bar or border the button fills the sub-window. That spans
                      // 200 to 350 in a workspace 300 wide, so 100 px of its width show; the
                      // expected text stops before the height.
                      frame->setGeometry(200, 100, 150, 150);
                  },
                  "is cut off by QWidget/QMdiArea: 100x"},
        // The page's bars bring its last button to the page's lower edge,
        // which lies below the workspace's.
        FaultCase{"AScrolledPageCutByAWorkspace",
                  [](QWidget& w) {
                      auto* workspace = new QMdiArea(&w);
                      workspace->setGeometry(0, 0, 300, 200);
                      QMdiSubWindow* frame = workspace->addSubWindow(ScrolledPage(), Qt::FramelessWindowHint);
                      // The sub-window is 260 px high in a workspace of 200. Scrolled to its end,
                      // the page has its last button 40 px above the area's lower edge, at about
                      // 220 to 250, which is past the workspace's edge at 200. Bars that reach a
                      // widget are thus not enough to make it seen.
                      frame->setGeometry(0, 0, 300, 260);
                  },
                  "QPushButton'Bottom': is cut off by QWidget/QMdiArea"},
        FaultCase{
            "OutsideTheWindow",
            [](QWidget& w) { (new QPushButton(QStringLiteral("Stop"), &w))->setGeometry(380, 10, 80, 30); },
            "20x30 of 80x30 show"},
        FaultCase{"NoSize",
                  [](QWidget& w) { (new QLabel(QStringLiteral("Load"), &w))->setGeometry(5, 5, 0, 20); },
                  "shows content but is 0x20"},
        FaultCase{"TabsDoNotFit",
                  [](QWidget& w) {
                      // Eight names side by side need far more than the 300 px the tab widget
                      // gets.
                      auto* tabs = new QTabWidget(&w);
                      for (const char* name : {"Controller", "Camera", "Load Cells", "Heater", "Motors",
                                               "Motor Drivers", "External Sync Pulse", "Spring"})
                          tabs->addTab(new QWidget, QString::fromUtf8(name));
                      tabs->setGeometry(0, 0, 300, 200);
                  },
                  "the tabs do not fit"},
        FaultCase{"ANameValueTableScrollsSideways",
                  [](QWidget& w) {
                      QTableWidget* table = Table(w, 30, 100);
                      // The columns now take 100 + 400 = 500 px in a table 300 wide. The finding
                      // tells the number of columns, unlike the one for a plain scroll area in the
                      // next case.
                      table->setColumnWidth(1, 400);
                  },
                  "a table of 2 columns that scrolls sideways"},
        FaultCase{"ScrollsSideways",
                  [](QWidget& w) {
                      auto* area = new QScrollArea(&w);
                      auto* wide = new QWidget;
                      // The minimum holds the page at 900 px whatever the area would give it, so
                      // an area of 300 px has to scroll.
                      wide->setMinimumSize(900, 100);
                      area->setWidget(wide);
                      area->setGeometry(0, 0, 300, 200);
                  },
                  "scrolls sideways"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The counterpart of the fault cases: it uses the same kinds of widgets, with a layout giving each
// the size it asks for. The two-line button text is the one ButtonTextClipped squeezes.
TEST(LayoutAudit, ALaidOutWindowHasNoFindings)
{
    Window window;
    auto* grid = new QGridLayout(&window.widget);
    grid->addWidget(new QLabel(QStringLiteral("Specimen thickness (mm)")), 0, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("0.25")), 0, 1);
    grid->addWidget(new QPushButton(QStringLiteral("Material\nModelling")), 1, 0);
    grid->addWidget(new QPushButton(QStringLiteral("Cancel")), 1, 1);
    auto* table = new QTableWidget(2, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    // The other three cells are left without an item, so the audit also has to get over empty
    // cells.
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Modulus")));
    grid->addWidget(table, 2, 0, 1, 2);
    const std::vector<LayoutFinding> findings = window.Shown();
    EXPECT_TRUE(findings.empty()) << FormatFindings(findings).toStdString();
}

// Headings and cells that wrap at words show whole in their lines.
TEST(LayoutAudit, WrappedTextsWithRoomForTheirLinesHaveNoFindings)
{
    Window window;
    // Rows as high as three lines plus margin. "Maximum Stress" has two words, so it takes two
    // lines at the most in its 70 px column, and the heading of three words takes three at the
    // most, which is what WrapHeadings gets below.
    QTableWidget* table = Table(window.widget, 3 * QFontMetrics(window.widget.font()).lineSpacing() + 8, 70);
    table->item(0, 0)->setText(QStringLiteral("Maximum Stress"));
    table->setColumnWidth(1, 80);
    WrapHeadings(*table, 3);
    const std::vector<LayoutFinding> findings = window.Shown();
    EXPECT_TRUE(findings.empty()) << FormatFindings(findings).toStdString();
}

// Content a scroll area's bars bring into view is whole, wherever it is
// scrolled to, in a window or in a workspace's sub-window that fits it.
TEST(LayoutAudit, ContentReachedByScrollingIsWhole)
{
    for (const bool inWorkspace : {false, true}) {
        SCOPED_TRACE(inWorkspace ? "in a workspace" : "in a window");
        Window window;
        QScrollArea* area = ScrolledPage();
        if (inWorkspace) {
            auto* workspace = new QMdiArea(&window.widget);
            // Starting 40 px down, the workspace has other coordinates than the window, so a
            // mix-up of the two would show. It still ends at 40 + 260 = 300, the window's lower
            // edge.
            workspace->setGeometry(0, 40, 400, 260);
            // Maximized, the sub-window fills the workspace, so the area's lower edge is not cut
            // as it is in AScrolledPageCutByAWorkspace.
            workspace->addSubWindow(area)->showMaximized();
        } else {
            // Done before the window is shown, so the area appears with it and needs no show of
            // its own.
            area->setParent(&window.widget);
            area->setGeometry(0, 0, 300, 200);
        }
        std::vector<LayoutFinding> findings = window.Shown();
        EXPECT_TRUE(findings.empty()) << FormatFindings(findings).toStdString();
        // At first the lower button, 560 px down the page, is out of view; at the end of the bar
        // the upper one is. Neither place may count as a cut. This audits directly, as the window
        // is already shown.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        findings = LayoutAudit().Audit(window.widget);
        EXPECT_TRUE(findings.empty()) << FormatFindings(findings).toStdString();
    }
}

// A tabbed workspace shows its current sub-window, filling it; the others lie
// under it in the size they had before, out of sight until their tab is chosen.
TEST(LayoutAudit, ATabbedWorkspaceShowsItsCurrentSubWindow)
{
    Window window;
    auto* workspace = new QMdiArea(&window.widget);
    workspace->setViewMode(QMdiArea::TabbedView);
    workspace->setGeometry(0, 0, 400, 300);
    QMdiSubWindow* first = workspace->addSubWindow(ScrolledPage());
    // 500 px high in a workspace of 300: were the sub-window looked at while under the other tab,
    // its lower button would be reported as cut.
    first->setGeometry(0, 0, 300, 500);
    QMdiSubWindow* second = workspace->addSubWindow(new QPushButton(QStringLiteral("Export")));
    second->showMaximized();
    workspace->setActiveSubWindow(second);
    std::vector<LayoutFinding> findings = window.Shown();
    EXPECT_TRUE(findings.empty()) << FormatFindings(findings).toStdString();
    // Brought up by its tab, it fills the workspace and scrolls.
    workspace->setActiveSubWindow(first);
    Settle();
    // The next audit means something only if the workspace has maximized the sub-window on
    // activating it. At its former 500 px it would be cut for good reason.
    ASSERT_TRUE(first->isMaximized());
    findings = LayoutAudit().Audit(window.widget);
    EXPECT_TRUE(findings.empty()) << FormatFindings(findings).toStdString();
    // Under another tab no more, its content is audited.
    first->showNormal();
    // Back at 500 px and still the current sub-window, it brings its lower button to somewhere
    // past 450 px, below the workspace's edge at 300. This shows that the silence before came from
    // the tab and not from overlooking such sub-windows altogether.
    first->setGeometry(0, 0, 300, 500);
    Settle();
    EXPECT_TRUE(FormatFindings(LayoutAudit().Audit(window.widget)).contains(QStringLiteral("is cut off by")));
}

// Uses a bare widget in place of Window, since its size has to come from the screen the test runs
// on.
TEST(LayoutAudit, AWindowLargerThanTheScreenIsFound)
{
    QWidget window;
    const QRect room = window.screen()->availableGeometry();
    // Only the width goes past the room available, by 200 px, so the test holds on a screen of any
    // size.
    window.setGeometry(room.x(), room.y(), room.width() + 200, room.height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString text = FormatFindings(LayoutAudit().Audit(window));
    EXPECT_TRUE(text.contains(QStringLiteral("larger than the screen"))) << text.toStdString();
}

TEST(LayoutAudit, InspectorsAddTheirFindings)
{
    Window window;
    // A plain widget has no text and is of no content class, so the built-in checks stay silent
    // and the inspector's text is the one finding.
    auto* odd = new QWidget(&window.widget);
    odd->setObjectName(QStringLiteral("chart"));
    odd->setGeometry(0, 0, 100, 100);
    LayoutAudit audit;
    audit.AddInspector([](const QWidget& widget, std::vector<QString>& problems) {
        // The audit hands the inspector the window's other widgets too, so an inspector has to
        // pick out those it knows.
        if (widget.objectName() == QLatin1String("chart"))
            problems.push_back(QStringLiteral("draws nothing"));
    });
    window.widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.widget));
    const std::vector<LayoutFinding> findings = audit.Audit(window.widget);
    // Has to stop the test on a mismatch, as the next lines read the first finding.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].widget, QStringLiteral("QWidget/QWidget#chart"));
    EXPECT_EQ(findings[0].problem, QStringLiteral("draws nothing"));
}

// A program's own widget (a chart) is looked at for its place once its class is named.
TEST(LayoutAudit, ContentClassesArePlacedAsContent)
{
    Window window;
    auto* box = new QWidget(&window.widget);
    box->setGeometry(0, 0, 200, 100);
    (new QFrame(box))->setGeometry(150, 10, 100, 50);
    window.widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.widget));
    // The same window audited without the class named: a bare frame is no content, so its being
    // cut is no fault. The finding below thus comes from AddContentClass.
    EXPECT_TRUE(LayoutAudit().Audit(window.widget).empty());
    LayoutAudit audit;
    // The audit keeps the pointer and not a copy of the name, so the text has to outlive the
    // audit; a literal does.
    audit.AddContentClass("QFrame");
    const QString text = FormatFindings(audit.Audit(window.widget));
    EXPECT_TRUE(text.contains(QStringLiteral("QFrame: is cut off by"))) << text.toStdString();
}

// The tour meets a modal dialog inside its own loop and a plain window after
// `open` returns; a window of another class than the stop shows, and a main
// window not showing what the stop chose, count as not appeared.
TEST(WindowTour, VisitsTheWindowsEachStopShows)
{
    QWidget main;
    main.show();
    QDialog modeless(&main);
    bool chosen = false;
    std::vector<QString> visited;
    int modalsClosed = 0;
    // Blocks in the dialog's loop until somebody closes it, and counts it only if it was rejected.
    // It is copied into the stops but refers to `main` and `modalsClosed`, which have to outlive
    // them.
    const auto modal = [&] {
        QDialog dialog(&main);
        modalsClosed += dialog.exec() == QDialog::Rejected;
    };
    std::vector<TourStop> stops;
    stops.push_back(ModalStop(QStringLiteral("modal"), {"QDialog"}, modal));
    // A plain dialog is no wizard and the stop has no `through`, so it counts as missing. It is
    // closed all the same, or `open` would not return.
    stops.push_back(ModalStop(QStringLiteral("another-class"), {"QWizard"}, modal));
    // A wizard opened from the dialog met on the way, which is closed after it.
    TourStop through = ModalStop(QStringLiteral("through"), {"QWizard"}, modal);
    // The first dialog is not the wizard the stop shows, so the tour calls this. The wizard runs
    // its own loop here, in which the tour visits and rejects it; after that the outer dialog has
    // to be rejected, or `modal` would go on waiting.
    through.through = [](QWidget& outer) {
        QWizard inner(&outer);
        inner.exec();
        static_cast<QDialog&>(outer).reject();
    };
    stops.push_back(std::move(through));
    stops.push_back(ToolStop(
        QStringLiteral("modeless"), {"QDialog"}, [&] { modeless.show(); }, [&] { return &modeless; }));
    stops.push_back(FrameStop(
        main, QStringLiteral("chosen"), [&] { chosen = true; }, [&] { return chosen; }));
    stops.push_back(FrameStop(
        main, QStringLiteral("not-chosen"), [] {}, [] { return false; }));
    // Its window function returns null, which means that nothing appeared; the tour does not fall
    // back on the active window then.
    stops.push_back({QStringLiteral("never"), [] {}, [] { return nullptr; }, {}, {}, {}, {}});
    std::vector<QString> missing;
    Tour(
        stops,
        [&](const QString& name, QWidget& window) {
            // The mark shows that the window was still visible when visited, and so had not been
            // closed before.
            visited.push_back(name + (window.isVisible() ? "+" : "-"));
        },
        [&](const QString& name) { missing.push_back(name); });
    EXPECT_EQ(visited, (std::vector<QString>{QStringLiteral("modal+"), QStringLiteral("through+"),
                                             QStringLiteral("modeless+"), QStringLiteral("chosen+")}));
    EXPECT_EQ(missing, (std::vector<QString>{QStringLiteral("another-class"), QStringLiteral("not-chosen"),
                                             QStringLiteral("never")}));
    // One each from "modal", "another-class" and "through": the dialog of the wrong class is
    // rejected too. The wizard is not counted, as `modal` did not open it.
    EXPECT_EQ(modalsClosed, 3);
    // ToolStop closes its window after the visit, though the dialog object lives on.
    EXPECT_FALSE(modeless.isVisible());
}

TEST(WindowTour, DialogsNoStopShowsAreTheRest)
{
    // The stops are not opened here; only their `shows` lists are read, so the commands can be
    // empty.
    const std::vector<TourStop> stops = {
        ModalStop(QStringLiteral("a"), {"quenmark::AddCurveFitDlg"}, [] {}),
        ModalStop(QStringLiteral("b"), {"CAboutDlg", "TestRenamerDlg"}, [] {})};
    // The first name matches despite its namespace. CAboutDlg is not in the set, and a stop that
    // shows such a class changes nothing.
    EXPECT_EQ(DialogsNoStopShows(stops, {"AddCurveFitDlg", "TestRenamerDlg", "ProtocolDlg"}),
              std::set<std::string>{"ProtocolDlg"});
}

} // namespace
} // namespace window_checks
