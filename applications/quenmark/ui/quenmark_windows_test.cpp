#include "controls/busy_runner_window.h"
#include "controls/comments_dlg.h"
#include "controls/progress_wnd.h"
#include "controls/report_ctrl.h"
#include "controls/simple_tree_ctrl.h"
#include "controls/veltrane_button.h"
#include "images/image_loader.h"
#include "images/image_mono.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/print_table_choice.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/quenmark_tracking_document.h"
#include "quenmark/core/quenmark_view_core.h"
#include "quenmark/core/scripted_file_dialog.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/core/specimen_dimensions.h"
#include "quenmark/data/add_curve_fit_dlg.h"
#include "quenmark/data/axis_overview.h"
#include "quenmark/data/chart_filter_table.h"
#include "quenmark/data/compare_tests_selection_dlg.h"
#include "quenmark/data/curve_fit_results.h"
#include "quenmark/data/data_layout_dlg.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/export_results_dlg.h"
#include "quenmark/data/grid_clicks_test_support.h"
#include "quenmark/data/material_modelling_sheet.h"
#include "quenmark/data/protocol_dlg.h"
#include "quenmark/data/results_view.h"
#include "quenmark/data/specimen_dimension_dlg.h"
#include "quenmark/data/specimen_dimensions_fields.h"
#include "quenmark/data/summary_container.h"
#include "quenmark/data/summary_view.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/data/youngs_modulus_dlg.h"
#include "quenmark/images/edge_tracking_export_dlg.h"
#include "quenmark/images/edge_tracking_tab.h"
#include "quenmark/images/feature_tracking_tab.h"
#include "quenmark/images/image_container.h"
#include "quenmark/images/image_layout_dlg.h"
#include "quenmark/images/image_view.h"
#include "quenmark/images/overlay_settings_dlgs.h"
#include "quenmark/images/tracking_tab_ctrl.h"
#include "quenmark/images/video_export_dlg.h"
#include "quenmark/tour/grid_inspector.h"
#include "quenmark/ui/about_dialog.h"
#include "quenmark/ui/analysis_menus.h"
#include "quenmark/ui/child_frame.h"
#include "quenmark/ui/main_frame.h"
#include "quenmark/ui/qt_file_dialog.h"
#include "quenmark/ui/quenmark_program.h"
#include "quenmark/ui/quenmark_view.h"
#include "quenmark/ui/save_analysis_template_dlg.h"
#include "quenmark/ui/test_renamer_dlg.h"
#include "quenmark/ui/tool_slots.h"
#include "review/ui/displacement_settings_dlg.h"
#include "review/ui/export_points_dlg.h"
#include "review/ui/tracking_dlg.h"
#include "window_checks/window_tour.h"

#include "testing/log_saved_as_it_is_read.h"
#include "testing/pdf_pages.h"
#include "testing/test_files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWizardPage>

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The program's real windows offscreen, installed in a root of their own with
// the simulated machine's hardware file beside the program; messages go to a
// recorder and the file dialog follows a script.
class QuenmarkWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousFolder = orbisk::ProgramFolder();
        root =
            fs::path(::testing::TempDir()) /
            ("quenmark_ui_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid())); // other checkouts on this machine run the same tests
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::copy_file(previousFolder / "Hardware.ini", root / "bin" / "Hardware.ini");
        orbisk::SetProgramFolder(root / "bin");
        program->Start({"quenmark"});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
    void TearDown() override
    {
        // The program ends before its tests' folders go.
        program.reset();
        orbisk::SetProgramFolder(previousFolder);
        fs::remove_all(root);
    }

    // A copy of the other platform's recorded test, named `name`, in the scratch folder.
    fs::path CopyOfOtherPlatformTest(const std::string& name)
    {
        const fs::path test = root / name;
        fs::copy(orbisk::test::OtherPlatformTest(), test, fs::copy_options::recursive);
        return test;
    }

    // Opens a test through the command line and waits for its window (or a new message).
    CChildFrame* OpenTest(const fs::path& path)
    {
        const size_t before = frame.Children().size();
        const size_t told = ui.Questions().size();
        app.InitInstance({"quenmark", "--test", path.string()});
        if (!QTest::qWaitFor([&] { return frame.Children().size() > before || ui.Questions().size() > told; },
                             window_checks::kLongestWaitMs))
            return nullptr;
        QApplication::processEvents();
        return frame.Children().size() > before ? frame.Children().back() : nullptr;
    }

    // The material modelling opened from `data`'s button and taken to its
    // first curve-fit page, where the first graph shows stress against strain.
    MaterialModellingSheet* MaterialModellingOnItsFirstFitPage(CDataView& data)
    {
        data.Button(QStringLiteral("Material\n Modelling "))->click();
        MaterialModellingSheet* sheet = frame.MaterialModellingDialog();
        if (sheet != nullptr) {
            sheet->next();
            sheet->next();
        }
        return sheet;
    }

    // Whether the material modelling, finished or cancelled, has gone.
    bool MaterialModellingClosed()
    {
        return QTest::qWaitFor([&] { return frame.MaterialModellingDialog() == nullptr; },
                               window_checks::kLongestWaitMs);
    }

    // A copy of the recording at `test`, opened, given its specimen's
    // dimensions and a stress-strain fit "Stretch" over the first graph, and
    // modelled with that fit: its Results tab shown. `opened` stays null on a failure.
    void OpenModelledRecording(const fs::path& test, CChildFrame*& opened)
    {
        fs::create_directories(test.parent_path());
        fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", test, fs::copy_options::recursive);
        CChildFrame* child = OpenTest(test);
        ASSERT_NE(child, nullptr) << (ui.Questions().empty() ? "" : ui.Questions()[0].text);
        CDataView* data = child->View()->Data();
        SpecimenDimensions dimensions;
        dimensions.m_Shape = SpecimenDimensions::Rectangular;
        dimensions.m_Size = 5;
        dimensions.m_Thickness = 0.5;
        dimensions.m_CrossSectionUnit = kUnitMillimetre;
        dimensions.m_GaugeLength = 5;
        dimensions.m_LengthUnit = kUnitMillimetre;
        child->Document().Test().SetDimensions(dimensions);
        data->RebuildChannelLists();
        TestDataGraph& graph = *data->Graph(0);
        graph.SelectXAxisName("X Strain ");
        graph.SelectYAxisName("X Stress (MPa)");
        data->OnAxisSelChange();
        ASSERT_EQ(graph.GetYAxisName(), "X Stress (MPa)");
        ASSERT_EQ(data->CreateCurveFit({graph.Chart()->GetBottomAxis()->GetMin(),
                                        graph.Chart()->GetBottomAxis()->GetMax(), "Stretch", 0}),
                  0)
            << (ui.Questions().empty() ? "" : ui.Questions().back().text);

        // The user's own graph: stress against time.
        graph.SelectXAxisName("Time (S)");
        data->OnAxisSelChange();
        ASSERT_EQ(graph.GetXAxisName(), "Time (S)");

        data->Button(QStringLiteral("Material\n Modelling "))->click();
        MaterialModellingSheet* sheet = frame.MaterialModellingDialog();
        ASSERT_NE(sheet, nullptr);
        // The fit ticked on the first axis's page; Finish on the last page.
        while (!sheet->button(QWizard::FinishButton)->isVisible()) {
            if (sheet->currentPage() == sheet->CurveFitPage(0))
                sheet->CurveFitPage(0)->List()->item(0)->setCheckState(Qt::Checked);
            const int before = sheet->currentId();
            sheet->next();
            ASSERT_NE(sheet->currentId(), before);
        }
        if (sheet->currentPage() == sheet->CurveFitPage(0))
            sheet->CurveFitPage(0)->List()->item(0)->setCheckState(Qt::Checked);
        sheet->button(QWizard::FinishButton)->click();
        ASSERT_TRUE(MaterialModellingClosed());
        ASSERT_NE(child->View()->Results(), nullptr);
        // The pages showed each axis's stress and strain; the graph is the user's again.
        EXPECT_EQ(graph.GetXAxisName(), "Time (S)");
        EXPECT_EQ(graph.GetYAxisName(), "X Stress (MPa)");
        opened = child;
    }

    // A dimensions editor's fields and its OK, which is true when the editor
    // closed or moved on.
    using DimensionsEditorUse =
        std::function<void(SpecimenDimensionsFields&, const std::function<bool()>& ok)>;

    // The Data tab's Specimen Dimensions dialog opened from `data`: `use` works
    // in it, then the dialog is cancelled if it is still open.
    void InDimensionsDialog(CDataView& data, const DimensionsEditorUse& use)
    {
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<SpecimenDimensionDlg*>(QApplication::activeModalWidget())) {
                use(*dialog->Fields(), [dialog] {
                    dialog->accept();
                    return !dialog->isVisible();
                });
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        data.Button(QStringLiteral("Specimen \nDimensions"))->click();
    }

    // The material modelling opened from `data` on its dimensions page, whose
    // OK is Next: `use` works on the page, and the sheet stays open; null
    // (with a failure) when the page is not there.
    MaterialModellingSheet* OnDimensionsPage(CDataView& data, const DimensionsEditorUse& use)
    {
        data.Button(QStringLiteral("Material\n Modelling "))->click();
        MaterialModellingSheet* sheet = frame.MaterialModellingDialog();
        if (sheet == nullptr) {
            ADD_FAILURE() << "no material modelling";
            return nullptr;
        }
        sheet->next();
        QWizardPage* page = sheet->currentPage();
        auto* fields = page->findChild<SpecimenDimensionsFields*>();
        if (fields == nullptr) {
            ADD_FAILURE() << "no dimensions page";
            return sheet;
        }
        use(*fields, [sheet, page] {
            sheet->next();
            return sheet->currentPage() != page;
        });
        return sheet;
    }

    // Each of the two editors of a test's dimensions: opened from the Data
    // tab, used while open, then closed.
    struct DimensionsEditor
    {
        const char* name;
        std::function<void(CDataView&, const DimensionsEditorUse&)> run;
    };
    std::vector<DimensionsEditor> DimensionsEditors()
    {
        return {{"Specimen Dimensions",
                 [this](CDataView& data, const DimensionsEditorUse& use) { InDimensionsDialog(data, use); }},
                {"Material Modelling", [this](CDataView& data, const DimensionsEditorUse& use) {
                     MaterialModellingSheet* sheet = OnDimensionsPage(data, use);
                     ASSERT_NE(sheet, nullptr);
                     sheet->reject();
                     ASSERT_TRUE(MaterialModellingClosed());
                 }}};
    }

    // Gives `table` the focus, which makes it the table printed, and prints
    // it through File > Print to PDF to `pdf`.
    void PrintTableToPdf(CGridCtrl& table, test::ScriptedSavePathChooser& chooser, const fs::path& pdf)
    {
        table.View()->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(frame.PrintedTable(), &table);
        chooser.answers.push_back(pdf);
        frame.Action(ID_FILE_PRINT_PDF)->trigger();
    }

    fs::path previousFolder;
    fs::path root;
    orbisk::InMemorySettingsStore profile;
    orbisk::HeadlessUiService ui;
    test::ScriptedFileDialog files;
    std::optional<QuenmarkProgram> program{std::in_place, profile, &ui, &files};
    CMainFrame& frame = program->Frame();
    controls::QtBusyRunner& runner = program->Runner();
    CQuenmarkApp& app = program->App();
};

// A folder recorded by orbisk-runtest (CTest fixture), opened as a person would
// with "--test", shown in its real windows.
TEST_F(QuenmarkWindowsTest, RecordedTestOpensInItsWindow)
{
    CChildFrame* child = OpenTest(orbisk::test::RecordingsDir() / "csv" / "Run1");
    ASSERT_NE(child, nullptr) << (ui.Questions().empty() ? "" : ui.Questions()[0].text);
    ASSERT_EQ(frame.Children().size(), 1u);
    CQuenmarkView* view = child->View();
    ASSERT_EQ(view->count(), 2);
    EXPECT_EQ(view->tabText(0), "Data");
    EXPECT_EQ(view->tabText(1), "Image");

    // The Data tab: one graph of the last displacement against time over the
    // 21 rows of 0 to 20 s, one black chart filter, the slider over the test.
    CDataView& data = *view->Data();
    const TestDataGraph& graph = *data.Graph(0);
    EXPECT_FALSE(data.Graph(1)->isVisible());
    EXPECT_EQ(graph.GetXAxisName(), "Time (S)");
    const std::string displacement = graph.GetYAxisName();
    EXPECT_NE(displacement.find("Displacement"), std::string::npos) << displacement;
    ASSERT_EQ(graph.Plot().plottedX.size(), 21u);
    CChartCtrlV2& chart = *graph.Chart();
    EXPECT_EQ(chart.GetBottomAxis()->GetMin(), 0);
    EXPECT_EQ(chart.GetBottomAxis()->GetMax(), 20);
    EXPECT_EQ(chart.GetBottomAxis()->GetLabel().text, "Time (S)");
    EXPECT_EQ(chart.GetLeftAxis()->GetLabel().text, displacement);
    EXPECT_EQ(data.StartLabel()->text(), "0 (S)");
    EXPECT_EQ(data.EndLabel()->text(), "20 (S)");
    ASSERT_EQ(data.FilterGrid()->GetRowCount(), 2);
    EXPECT_EQ(data.Filters().Rows().GetSwatch(1), 0u);

    // The slider at 10 s: the current-point table shows the 10-s row and the
    // graph marks it.
    data.Slider()->setValue(100000);
    const CGridCtrl& points = *data.CurrentPointGrid();
    std::map<std::string, std::string> values;
    for (int row = 0; row < points.GetRowCount(); ++row)
        values[points.GetItemText(row, 0)] = points.GetItemText(row, 1);
    EXPECT_EQ(values["Time (S)"], "10.00");
    EXPECT_EQ(values["X Displacement (µm)"], "500.00");
    EXPECT_EQ(values["X Size (µm)"], "5500.00");
    EXPECT_TRUE(chart.m_ShowMarker);
    QApplication::processEvents();

    const QString shot =
        QString::fromStdString((fs::path(::testing::TempDir()) / "quenmark_window.png").string());
    frame.grab().save(shot);
    std::printf("screenshot: %s\n", qPrintable(shot));
}

TEST_F(QuenmarkWindowsTest, OtherPlatformTestShowsItsTexts)
{
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr) << (ui.Questions().empty() ? "" : ui.Questions()[0].text);
    CDataView& data = *child->View()->Data();
    EXPECT_EQ(data.Graph(0)->GetXAxisName(), "Time (S)");
    EXPECT_EQ(data.Graph(0)->GetYAxisName(), "YDisplacement (µm)");
    EXPECT_EQ(data.StartLabel()->text(), "0 (S)");
    EXPECT_EQ(data.EndLabel()->text(), "4 (S)");
    const CGridCtrl& points = *data.CurrentPointGrid();
    bool temperature = false;
    for (int row = 0; row < points.GetRowCount(); ++row)
        temperature = temperature || points.GetItemText(row, 0) == "Temperature (°C)";
    EXPECT_TRUE(temperature);

    // Add Curve Fit opens the one dialog beside the test windows.
    for (int press = 0; press < 2; ++press)
        data.Button(QStringLiteral("Add Curve Fit"))->click();
    const QList<AddCurveFitDlg*> dialogs = frame.findChildren<AddCurveFitDlg*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0]->isVisible());
    EXPECT_EQ(dialogs[0]->windowTitle(), "Add Curve Fit");
    EXPECT_EQ(frame.AddCurveFitDialog(), dialogs[0]);
    EXPECT_EQ(frame.ActiveDataView(), &data);
    dialogs[0]->grab().save(
        QString::fromStdString((fs::path(::testing::TempDir()) / "add_curve_fit.png").string()));
    EXPECT_EQ(child->windowTitle(), "Run1");
}

// A test file that holds no hardware of its own (its template's copy) needs
// the hardware file beside the program.
TEST_F(QuenmarkWindowsTest, WithoutTheHardwareFileNoWindow)
{
    fs::remove(root / "bin" / "Hardware.ini");
    const fs::path test = CopyOfOtherPlatformTest("Run1");
    const std::string text = orbisk::test::ReadFileBytes(test / "Run1.tst");
    std::ofstream(test / "Run1.tst", std::ios::binary) << text.substr(text.find("BEGIN_CHARTS"));
    EXPECT_EQ(OpenTest(test), nullptr);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be "
                                      "located in the same\nDirectory as this Brascot executable\n");
    QTest::qWait(50);
    EXPECT_TRUE(frame.Children().empty());
    EXPECT_TRUE(app.Documents().empty());
}

// A file the open dialog shows names the file on disk, also when its folder
// and name are in the other platform's code page, which Qt shows lossily.
TEST_F(QuenmarkWindowsTest, TheOpenDialogsPathNamesTheFileOnDisk)
{
    const fs::path folder = root / "Probe\xe9";
    fs::create_directories(folder);
    std::ofstream(folder / "Probe\xe9.tst") << "";
    std::ofstream(folder / "Plain.tst") << "";
    const auto shown = [](const fs::path& path) {
        return QFile::decodeName(QByteArray::fromStdString(path.string()));
    };
    EXPECT_EQ(PathOnDisk(shown(folder / "Probe\xe9.tst")), folder / "Probe\xe9.tst");
    EXPECT_EQ(PathOnDisk(shown(folder / "Plain.tst")), folder / "Plain.tst");
    EXPECT_EQ(PathOnDisk(shown(root / "bin" / "Hardware.ini")), root / "bin" / "Hardware.ini");
    // A file that is not there keeps the name shown.
    EXPECT_EQ(PathOnDisk(shown(folder / "Absent.tst")), folder / "Absent.tst");
}

// With two tests open only the active tab shows its close button, whichever
// test is activated and however it is activated.
TEST_F(QuenmarkWindowsTest, RecordedTestsShowOnlyTheActiveTabsCloseButton)
{
    CChildFrame* first = OpenTest(orbisk::test::RecordingsDir() / "csv" / "Run1");
    ASSERT_NE(first, nullptr);
    CChildFrame* second = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(second, nullptr);
    auto* tabs = frame.MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    const auto side = static_cast<QTabBar::ButtonPosition>(
        tabs->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabs));
    const auto shown = [&] {
        std::vector<bool> visible;
        for (int index = 0; index < tabs->count(); ++index)
            visible.push_back(tabs->tabButton(index, side) &&
                              tabs->tabButton(index, side)->isVisibleTo(tabs));
        return visible;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    frame.MdiArea()->setActiveSubWindow(first);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    // Closing the active test leaves the other one's button.
    second->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->count() == 1; }, window_checks::kLongestWaitMs));
    EXPECT_EQ(shown(), (std::vector<bool>{true}));
}

TEST_F(QuenmarkWindowsTest, MenusRecentFilesAndAbout)
{
    EXPECT_EQ(frame.ShownMenuId(), 128);
    files.answers.push_back(std::nullopt);
    app.InitInstance({"quenmark", "-open"});
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].folder, root / "Data");

    ASSERT_NE(OpenTest(orbisk::test::OtherPlatformTest()), nullptr);
    // A test already open comes to the front rather than opening again.
    const fs::path second = root / "Data" / "Run2";
    fs::create_directories(second);
    fs::copy(orbisk::test::OtherPlatformTest(), second, fs::copy_options::recursive);
    ASSERT_NE(OpenTest(second), nullptr);
    app.InitInstance({"quenmark", "--test", orbisk::test::OtherPlatformTest().string()});
    QApplication::processEvents();
    ASSERT_EQ(frame.Children().size(), 2u);
    EXPECT_EQ(frame.ActiveChild(), frame.Children().front());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.ShownMenuId() == 130; }, window_checks::kLongestWaitMs));
    for (int enabled : {ID_SAVE_ANALYSIS_TEMPLATE, ID_LOAD_ANALYSIS_TEMPLATE, ID_TEST_RENAMER}) {
        ASSERT_NE(frame.Action(enabled), nullptr) << enabled;
        EXPECT_TRUE(frame.Action(enabled)->isEnabled()) << enabled;
    }
    // The recent entry of an open test brings its window to the front.
    frame.MdiArea()->setActiveSubWindow(frame.Children().back());
    QAction* recent = frame.Action(ID_FILE_MRU_FIRST + 1);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->text().endsWith("OtherPlatformTest/Run1.tst")) << recent->text().toStdString();
    recent->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.Children().size(), 2u);
    EXPECT_EQ(frame.ActiveChild(), frame.Children().front());

    frame.Action(ID_APP_ABOUT)->trigger();
    CAboutDlg* about = frame.findChild<CAboutDlg*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->VersionLabel()->text(), "Software Version 2.53");
    about->accept();

    frame.CloseAllWindows();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.ShownMenuId() == 128; }, window_checks::kLongestWaitMs));
    EXPECT_TRUE(app.Documents().empty());
}

// Every command a button of the test's tabs starts is in the Analysis or
// Images menu too, offered as its button is; run from the menu it shows the
// tab of its button and does what the button does.
TEST_F(QuenmarkWindowsTest, TheAnalysisMenusRunTheTabsButtons)
{
    // The commands save the test's analysis: a copy of the test.
    const fs::path test = CopyOfOtherPlatformTest("Run1");
    ASSERT_NE(OpenTest(test), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.ShownMenuId() == 130; }, window_checks::kLongestWaitMs));
    CQuenmarkView& tabs = *frame.ActiveChild()->View();
    ASSERT_NE(tabs.Image(), nullptr);
    const struct
    {
        int id;
        QAbstractButton* button; // null: its tab is not there yet
    } kCommands[] = {
        {ID_ANALYSIS_SPECIMEN_DIMENSIONS, tabs.Data()->Button(QStringLiteral("Specimen \nDimensions"))},
        {ID_ANALYSIS_ADD_CURVE_FIT, tabs.Data()->Button(QStringLiteral("Add Curve Fit"))},
        {ID_ANALYSIS_MATERIAL_MODELLING, tabs.Data()->Button(QStringLiteral("Material\n Modelling "))},
        {ID_ANALYSIS_COMPARE_TESTS, tabs.Data()->Button(QStringLiteral("Compare \nTests"))},
        {ID_ANALYSIS_GRAPH_ARRANGEMENT, tabs.Data()->Button(QStringLiteral("Graph\n Arrangement"))},
        {ID_ANALYSIS_TEST_PROTOCOL, tabs.Data()->Button(QStringLiteral("Test\n Protocol"))},
        {ID_ANALYSIS_COMMENTS, tabs.Data()->Button(QStringLiteral("Comments"))},
        {ID_ANALYSIS_EXPORT_RESULTS, nullptr},
        {ID_IMAGES_ARRANGEMENT, tabs.Image()->Button(QStringLiteral("Image Arrangement"))},
        {ID_IMAGES_EXPORT_MOVIE, tabs.Image()->Button(QStringLiteral("Export Movie"))},
        {ID_IMAGES_CREATE_TRACKING_SET, tabs.Image()->FeaturePage().Button(QStringLiteral("Create"))},
        {ID_IMAGES_EDIT_TRACKING_SET, tabs.Image()->FeaturePage().Button(QStringLiteral("Edit"))},
        {ID_IMAGES_DELETE_TRACKING_SET, tabs.Image()->FeaturePage().Button(QStringLiteral("Delete"))},
        {ID_IMAGES_EXPORT_POINTS, tabs.Image()->FeaturePage().Button(QStringLiteral("Export"))},
        {ID_IMAGES_SELECT_IMAGES, tabs.Image()->FeaturePage().Button(QStringLiteral("Select Images"))},
        {ID_IMAGES_EXPORT_EDGES, tabs.Image()->TrackingTabs()->GetEdgeTrackingTab().ExportButton()},
    };
    for (const auto& command : kCommands) {
        QAction* action = frame.Action(command.id);
        ASSERT_NE(action, nullptr) << command.id;
        EXPECT_EQ(action->isEnabled(), command.button && command.button->isEnabled()) << command.id;
    }

    // From the Image tab, Graph Arrangement shows the Data tab and its dialog.
    tabs.setCurrentWidget(tabs.Image());
    QWidget* shownWithDialog = nullptr;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<DataLayoutDlg*>(QApplication::activeModalWidget())) {
            shownWithDialog = tabs.currentWidget();
            dialog->reject();
        }
    });
    frame.Action(ID_ANALYSIS_GRAPH_ARRANGEMENT)->trigger();
    EXPECT_EQ(shownWithDialog, tabs.Data());

    // The Edge Tracking page's export shows that page.
    tabs.setCurrentWidget(tabs.Data());
    frame.Action(ID_IMAGES_EXPORT_EDGES)->trigger();
    EXPECT_EQ(tabs.currentWidget(), tabs.Image());
    EXPECT_EQ(tabs.Image()->TrackingTabs()->currentWidget(),
              &tabs.Image()->TrackingTabs()->GetEdgeTrackingTab());

    frame.Action(ID_ANALYSIS_MATERIAL_MODELLING)->trigger();
    EXPECT_NE(frame.MaterialModellingDialog(), nullptr);
}

TEST_F(QuenmarkWindowsTest, ResultsTabIsAddedOnce)
{
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    CQuenmarkView* view = child->View();
    view->ShowAxisResults(kLinearElastic, {}, 1, {}, true);
    view->ShowAxisResults(kLinearElastic, {}, 1, {}, false);
    ASSERT_EQ(view->count(), 3);
    EXPECT_EQ(view->tabText(2), "Results");
    EXPECT_EQ(view->currentIndex(), 2);
    ASSERT_EQ(view->widget(2), view->Results());
    EXPECT_EQ(view->Results()->GetAxisPanels().size(), 1u);
    EXPECT_TRUE(view->m_FromResults);
    view->setCurrentIndex(0);
    EXPECT_FALSE(view->m_FromResults);
}

// A copy of the other platform's test under the installation root: the Data
// tab's changes go to the test's own analysis files, and the File menu saves
// and loads named set-ups under the root's "Analysis" folder.
TEST_F(QuenmarkWindowsTest, AnalysisTemplatesFromTheFileMenu)
{
    const fs::path test = CopyOfOtherPlatformTest("Run1");
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr) << (ui.Questions().empty() ? "" : ui.Questions()[0].text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.ShownMenuId() == 130; }, window_checks::kLongestWaitMs));
    CDataView& data = *child->View()->Data();
    EXPECT_FALSE(fs::exists(test / "Analysis")); // opening writes nothing
    data.OnAddRow();
    const std::string saved = orbisk::test::ReadFileBytes(test / "Analysis" / "template.cfrs");
    EXPECT_EQ(saved.substr(0, 7), "FILTER,");
    EXPECT_NE(saved.find("\nAXIS,Time (S),YDisplacement (µm)\n"), std::string::npos);
    // A cancelled Graph Arrangement still writes both files.
    fs::remove_all(test / "Analysis");
    QTimer::singleShot(0, &frame, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    data.Button(QStringLiteral("Graph\n Arrangement"))->click();
    EXPECT_EQ(orbisk::test::ReadFileBytes(test / "Analysis" / "preferences.lay").substr(0, 13),
              "DATALAYOUT,1\n");
    EXPECT_EQ(orbisk::test::ReadFileBytes(test / "Analysis" / "template.cfrs"), saved);

    data.SetGraphCount(3);
    QTimer::singleShot(0, &frame, [&] {
        auto* dialog = frame.findChild<SaveAnalysisTemplateDlg*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Save Analysis Template");
        EXPECT_EQ(dialog->Name()->text(), "Run1");
        EXPECT_EQ(dialog->Folder()->text().toStdString(), (root / "Analysis" / "Templates").string());
        dialog->OkButton()->click();
    });
    frame.Action(ID_SAVE_ANALYSIS_TEMPLATE)->trigger();
    EXPECT_EQ(orbisk::test::ReadFileBytes(root / "Analysis" / "Preferences" / "Run1.lay").substr(0, 13),
              "DATALAYOUT,3\n");
    // One AXIS line per graph shown.
    const std::string named = orbisk::test::ReadFileBytes(root / "Analysis" / "Templates" / "Run1.cfrs");
    EXPECT_EQ(named.substr(0, 7), "FILTER,");
    size_t axes = 0;
    for (size_t at = named.find("\nAXIS,"); at != std::string::npos; at = named.find("\nAXIS,", at + 1))
        ++axes;
    EXPECT_EQ(axes, 3u);

    data.SetGraphCount(1);
    QTimer::singleShot(0, &frame, [&] {
        auto* dialog = frame.findChild<SaveAnalysisTemplateDlg*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Load Template File");
        EXPECT_EQ(dialog->OkButton()->text(), "Load");
        EXPECT_TRUE(dialog->Name()->isReadOnly());
        dialog->OkButton()->click(); // nothing chosen yet
        ASSERT_FALSE(ui.Questions().empty());
        EXPECT_EQ(ui.Questions().back().text, "Please Specify a Template Name");
        dialog->Templates()->setCurrentRow(0);
        EXPECT_EQ(dialog->Name()->text(), "Run1");
        dialog->OkButton()->click();
    });
    frame.Action(ID_LOAD_ANALYSIS_TEMPLATE)->trigger();
    EXPECT_EQ(data.GetGraphCount(), 3);
}

// A test of one axis "X" as orbisk-runtest writes it, its test file naming no
// controller (and the hardware file a second-generation controller whose axis
// table the test folder lacks, so that its axes are its channels'): 51 rows a second apart in one Stretch
// phase, displacement 20 µm/s, force 10 N + 2 N/s, a specimen of 10 mm × 1 mm over 20 mm.
fs::path WriteStretchTest(const fs::path& folder)
{
    fs::create_directories(folder / "Logs");
    std::ifstream model(orbisk::test::RuntestTestFile().string());
    std::ofstream testFile(folder / "Run1.tst");
    std::string line;
    while (std::getline(model, line))
        if (line.find("vtVirtual") == std::string::npos)
            testFile << line << "\n";
    std::ofstream data(folder / "Run1Data.csv");
    data << "Repeat,Cycle,Time_S,X_Displacement_um,X_Force_mN\n";
    for (int t = 0; t <= 50; ++t)
        data << "1,1-Stretch," << t << "," << 20 * t << "," << 10000 + 2000 * t << "\n";
    std::ofstream(folder / "Logs" / "Run1_PhaseTiming.csv")
        << "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n1,Data1,1,Stretch,0,0,1\n"
           "0,Unknown,0,End,51,51,1\n";
    std::ofstream(folder / "Logs" / "Run1_Dimensions.log") << "0\n10.000000\t1.000000\t1\n20.000000\t1\n";
    return folder;
}

// The analysis road: a stress-strain fit made by clicks, the material
// modelling through its wizard, the Results tab and its export.
TEST_F(QuenmarkWindowsTest, FromAStoredTestToItsResultsFile)
{
    std::ofstream(root / "bin" / "Hardware.ini")
        << "BEGIN_FILE\n\tVersion 1.0\n\tCollection "
           "VeltraneBiaxial\n\nBEGIN_BLOCK\n\nBEGIN_DEVICES\n1\tvtGen2\n";
    const fs::path folder = WriteStretchTest(root / "Data" / "Run1");
    CChildFrame* child = OpenTest(folder);
    ASSERT_NE(child, nullptr) << (ui.Questions().empty() ? "" : ui.Questions()[0].text);
    CQuenmarkView* view = child->View();
    CDataView* data = view->Data();
    ASSERT_EQ(child->Document().GetAxisCount(), 1);

    TestDataGraph& graph = *data->Graph(0);
    graph.SelectXAxisName("X Strain ");
    graph.SelectYAxisName("X Stress (MPa)");
    data->OnAxisSelChange();
    ASSERT_EQ(graph.GetXAxisName(), "X Strain ");

    data->Button(QStringLiteral("Add Curve Fit"))->click();
    AddCurveFitDlg* addFit = frame.AddCurveFitDialog();
    ASSERT_NE(addFit, nullptr);
    const auto clickAt = [&](double strain) {
        const ChartPoint pixel = graph.ValueToScreen(strain, 1 + 200 * strain);
        QTest::mouseClick(graph.Chart(), Qt::LeftButton, {}, QPoint(pixel.x, pixel.y));
    };
    addFit->m_PickStart->click();
    clickAt(0.0);
    addFit->m_PickEnd->click();
    clickAt(0.05);
    addFit->m_Name->setText(QStringLiteral("Fit1"));
    addFit->accept();
    const CGridCtrl& fits = *data->CurveFitGrid();
    ASSERT_EQ(fits.GetRowCount(), 2) << (ui.Questions().empty() ? "" : ui.Questions().back().text);
    EXPECT_EQ(fits.GetItemText(1, 0), "Fit1");
    EXPECT_EQ(fits.GetItemText(1, 2), "y = 200.00x + 1.000");
    EXPECT_EQ(fits.GetItemText(1, 3), "1.000000");

    const std::string userAxes = data->Graph(0)->FormatAxisLine();
    MaterialModellingSheet* sheet = MaterialModellingOnItsFirstFitPage(*data);
    ASSERT_NE(sheet, nullptr);
    YoungsModulusDlg* page = sheet->CurveFitPage(0);
    ASSERT_EQ(sheet->currentPage(), page);
    ASSERT_EQ(page->Names(), std::vector<std::string>{"Fit1"});
    page->List()->item(0)->setCheckState(Qt::Checked);
    sheet->button(QWizard::FinishButton)->click();
    EXPECT_TRUE(MaterialModellingClosed());
    ResultsView* results = view->Results();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(view->currentWidget(), results);

    // Export, and OK on the export dialog's proposal.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<ExportResultsDlg*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    results->Button(QStringLiteral("Export"))->click();
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(),
              "The results were written to " + (folder / "Results1.csv").string());
    EXPECT_EQ(orbisk::test::ReadFileBytes(folder / "Results1.csv"), "Axis,X,\r\n"
                                                                    "Maximum Load (mN),110000.00,\r\n"
                                                                    "Maximum Stress (MPa),11.00,\r\n"
                                                                    "Maximum Strain,0.05000,\r\n"
                                                                    "Break Detected,False,\r\n"
                                                                    "Maximum Elongation,N/A,\r\n"
                                                                    "Ultimate Strength,N/A,\r\n"
                                                                    "\r\n"
                                                                    "Curve Fit Name,Fit1,\r\n"
                                                                    "Axis,X,\r\n"
                                                                    "Modulus Of Elasticity (MPa),200.00,\r\n"
                                                                    "R\u00b2,1.000000,\r\n"
                                                                    "Set,All,\r\n"
                                                                    "Cycle,All,\r\n"
                                                                    "Phase,All,\r\n"
                                                                    "Repeat,All,\r\n"
                                                                    "\r\n");
    const std::string analysis = orbisk::test::ReadFileBytes(folder / "Analysis" / "template.cfrs");
    for (const char* line : {"\nFILTER,", "\nCURVEFIT,0,Fit1,", "\nAXIS,", "\nRESULTS,0,0,Fit1\n"})
        EXPECT_NE(("\n" + analysis).find(line), std::string::npos) << line << " in\n" << analysis;
    // The first graph is back on the user's axes, and so is the template.
    EXPECT_EQ(data->Graph(0)->FormatAxisLine(), userAxes);
    EXPECT_NE(analysis.find(userAxes), std::string::npos) << analysis;

    // Opened again, the test shows the same Results tab, made from its template.
    child->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.Children().empty(); }, window_checks::kLongestWaitMs));
    child = OpenTest(folder);
    ASSERT_NE(child, nullptr);
    view = child->View();
    results = view->Results();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(view->currentWidget(), view->Data());
    ASSERT_EQ(results->GetAxisPanels().size(), 1u);
    ASSERT_EQ(results->GetAxisPanels()[0]->GetCurveFitPanels().size(), 1u);
    EXPECT_EQ(results->GetAxisPanels()[0]->GetCurveFitPanels()[0]->GetName(), "Fit1");
    EXPECT_EQ(results->Model().FormatCsv(), orbisk::test::ReadFileBytes(folder / "Results1.csv"));

    // Closing the axis panel drops its line from the template at once.
    QTest::mouseClick(results->GetAxisPanels().at(0)->CloseButton(), Qt::LeftButton);
    EXPECT_TRUE(results->GetAxisPanels().empty());
    EXPECT_EQ(orbisk::test::ReadFileBytes(folder / "Analysis" / "template.cfrs").find("RESULTS,"),
              std::string::npos);
}

// Where every part of a Results tab lies, in the view's coordinates.
std::vector<std::tuple<int, int, int, int>> ResultsLayout(ResultsView& results)
{
    std::vector<std::tuple<int, int, int, int>> rects;
    const auto add = [&](const QWidget* widget) {
        const QPoint at = widget->mapTo(results.PanelArea(), QPoint(0, 0));
        rects.emplace_back(at.x(), at.y(), widget->width(), widget->height());
    };
    for (AxisOverview* panel : results.GetAxisPanels()) {
        add(panel);
        add(panel->GetGrid()->View());
        for (CurveFitResults* fit : panel->GetCurveFitPanels()) {
            add(fit);
            add(fit->GetGrid()->View());
            add(fit->Graph());
        }
    }
    return rects;
}

// A recorded test modelled, closed and opened again: its Results tab, first
// shown after the opening, is laid out as when it was made, at both screen
// sizes, and shows the same results.
TEST_F(QuenmarkWindowsTest, RecordedTestReopensWithItsResultsTabWhole)
{
    const fs::path test = root / "Data" / "Run1";
    CChildFrame* child = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenModelledRecording(test, child));

    const std::vector<QSize> screens = {{1366, 768}, {1920, 1080}};
    std::vector<std::vector<std::tuple<int, int, int, int>>> made;
    for (const QSize& screen : screens) {
        frame.resize(screen);
        QApplication::processEvents();
        made.push_back(ResultsLayout(*child->View()->Results()));
    }
    const std::string csv = child->View()->Results()->Model().FormatCsv();

    child->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.Children().empty(); }, window_checks::kLongestWaitMs));
    frame.resize(screens.front());
    child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CQuenmarkView* view = child->View();
    ResultsView* results = view->Results();
    ASSERT_NE(results, nullptr);
    QTest::mouseClick(view->tabBar(), Qt::LeftButton, {},
                      view->tabBar()->tabRect(view->indexOf(results)).center());
    ASSERT_EQ(view->currentWidget(), results);
    EXPECT_EQ(results->Model().FormatCsv(), csv);
    for (size_t i = 0; i < screens.size(); ++i) {
        frame.resize(screens[i]);
        QApplication::processEvents();
        EXPECT_EQ(ResultsLayout(*results), made[i]) << screens[i].width();
        // The recording's two axes side by side, each a third of the view wide.
        ASSERT_EQ(results->GetAxisPanels().size(), 2u);
        for (const AxisOverview* axis : results->GetAxisPanels()) {
            EXPECT_GE(axis->width(), results->PanelArea()->width() / 3) << screens[i].width();
            EXPECT_EQ(axis->y(), 0) << screens[i].width();
            EXPECT_EQ(axis->GetGrid()->View()->width(), axis->contentsRect().width());
        }
        const AxisOverview& panel = *results->GetAxisPanels()[0];
        EXPECT_EQ(panel.Title()->text(), "X Axis");
        EXPECT_EQ(panel.GetGrid()->GetItemText(1, 0), "Maximum Stress (MPa)");
        ASSERT_EQ(panel.GetCurveFitPanels().size(), 1u);
        const CurveFitResults& fit = *panel.GetCurveFitPanels()[0];
        EXPECT_EQ(fit.GetName(), "Stretch");
        EXPECT_EQ(fit.width(), panel.contentsRect().width());
        EXPECT_GE(fit.GetGrid()->View()->width(), fit.width() / 3);
        EXPECT_GE(fit.Graph()->width(), fit.width() / 3);
        EXPECT_GE(fit.Graph()->height(), 150);
        std::vector<QString> problems;
        for (const AxisOverview* axis : results->GetAxisPanels()) {
            InspectGrid(*axis->GetGrid(), problems);
            for (const CurveFitResults* each : axis->GetCurveFitPanels())
                InspectGrid(*each->GetGrid(), problems);
        }
        EXPECT_EQ(problems, std::vector<QString>{}) << screens[i].width();
    }
    // The Data tab comes back as the user left it.
    EXPECT_EQ(view->Data()->Graph(0)->GetXAxisName(), "Time (S)");

    // Compared, the test's Summary shows its headings and row names whole.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CompareTestsSelectionDlg*>(QApplication::activeModalWidget())) {
            dialog->Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
            dialog->accept();
        }
    });
    results->Button(QStringLiteral("Compare\nTests"))->click();
    SummaryView* summary = frame.Summary();
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->Panels().size(), 2u);
    EXPECT_EQ(summary->Panels()[0]->GetGrid()->GetItemText(1, 0), "Modulus Of Elasticity (MPa)");
    EXPECT_EQ(summary->Panels()[0]->Legend()->count(), 1);
    EXPECT_EQ(summary->Panels()[1]->Legend()->count(), 0); // the fit lies on X
    for (const QSize& screen : screens) {
        frame.resize(screen);
        QApplication::processEvents();
        std::vector<QString> problems;
        for (const SummaryContainer* panel : summary->Panels())
            InspectGrid(*panel->GetGrid(), problems);
        EXPECT_EQ(problems, std::vector<QString>{}) << screen.width();
    }
}

// The Tools menu's Test Renamer on a copy of a stored test: the test closes,
// every file starting with its name and its folder take the new name, and it
// opens again from its new folder.
TEST_F(QuenmarkWindowsTest, TestRenamerRenamesAndReopensTheTest)
{
    const fs::path test = CopyOfOtherPlatformTest("Run1");
    ASSERT_NE(OpenTest(test), nullptr);
    QApplication::processEvents();
    QAction* rename = frame.Action(ID_TEST_RENAMER);
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->isEnabled());
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TestRenamerDlg*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->OldNameEdit()->text(), "Run1");
            dialog->NewNameEdit()->setText(QStringLiteral("Run2"));
            dialog->RenameButton()->click();
        }
    });
    rename->trigger();
    const fs::path renamed = root / "Run2" / "Run2.tst";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return frame.Children().size() == 1 && frame.Children()[0]->Document().GetPathName() == renamed;
        },
        window_checks::kLongestWaitMs));
    ASSERT_FALSE(ui.Questions().empty());
    EXPECT_EQ(ui.Questions()[0].text, "Success.  13 files renamed.");
    EXPECT_EQ(ui.Questions()[0].caption, "Test Renamer"); // a success is never titled "Error"
    EXPECT_FALSE(fs::exists(test));
    for (const char* file : {"Run2Data.csv", "Logs/Run2_Dimensions.log", "Images/Run2.000001.000.jpg",
                             "Tracking/SetA/Run2.000001.000.O"})
        EXPECT_TRUE(fs::exists(root / "Run2" / file)) << file;
}

// "Comments" on each tab edits the test's comments log, as the control
// program's comments dialog reads and writes it.
TEST_F(QuenmarkWindowsTest, CommentsOpenEditAndSaveFromEveryTab)
{
    const fs::path test = CopyOfOtherPlatformTest("Run1");
    const fs::path log = test / "Logs" / "Run1_Comments.log";
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CQuenmarkView* view = child->View();
    view->ShowAxisResults(kLinearElastic, {}, 0, {}, false);
    ASSERT_NE(view->Image(), nullptr);
    ASSERT_NE(view->Results(), nullptr);
    const std::pair<const char*, QWidget*> tabs[] = {
        {"Data", view->Data()}, {"Image", view->Image()}, {"Results", view->Results()}};
    for (const auto& [name, tab] : tabs) {
        SCOPED_TRACE(name);
        view->setCurrentWidget(tab);
        QPushButton* button = nullptr;
        for (QPushButton* candidate : tab->findChildren<QPushButton*>())
            if (candidate->text() == QStringLiteral("Comments"))
                button = candidate;
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        // The text the control program's dialog shows for the log right now.
        const QString before = controls::CCommentsDlg(log, ui).Edit()->toPlainText();
        QString shown;
        // Clang 14 captures no structured binding, hence the copy.
        QTimer::singleShot(0, [&, tabName = name] {
            if (auto* dialog = qobject_cast<controls::CCommentsDlg*>(QApplication::activeModalWidget())) {
                shown = dialog->Edit()->toPlainText();
                dialog->Edit()->moveCursor(QTextCursor::End);
                dialog->Edit()->insertPlainText(QStringLiteral("seen on the %1 tab\n").arg(tabName));
                dialog->SaveButton()->click();
            }
        });
        button->click();
        EXPECT_EQ(shown, before);
        const QString after = controls::CCommentsDlg(log, ui).Edit()->toPlainText();
        EXPECT_TRUE(after.endsWith(QStringLiteral("seen on the %1 tab\n").arg(name))) << after.toStdString();
        EXPECT_EQ(after, QString::fromStdString(child->Document().Test().GetComments()));
    }
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "Specimen 250 \xc2\xb5m thick\r\nsecond line\r\n"
                                                "seen on the Data tab\r\nseen on the Image tab\r\n"
                                                "seen on the Results tab\r\n");

    // Cancel keeps the log as it is.
    const std::string saved = orbisk::test::ReadFileBytes(log);
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<controls::CCommentsDlg*>(QApplication::activeModalWidget())) {
            dialog->Edit()->setPlainText(QStringLiteral("gone"));
            dialog->reject();
        }
    });
    child->Document().EditComments();
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), saved);
}

// A person with the test open in both programs: comments saved in the control
// program's dialog while the test is open here are what "Comments" shows, and
// a line added here keeps them.
TEST_F(QuenmarkWindowsTest, CommentsSavedByTheControlProgramMeanwhileAreShownAndKept)
{
    const fs::path test = CopyOfOtherPlatformTest("Run1");
    const fs::path log = test / "Logs" / "Run1_Comments.log";
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);

    const auto addLineAndSave = [](controls::CCommentsDlg& dialog, const QString& line) {
        dialog.Edit()->moveCursor(QTextCursor::End);
        dialog.Edit()->insertPlainText(line);
        dialog.SaveButton()->click();
    };
    {
        controls::CCommentsDlg controlProgram(log, ui);
        addLineAndSave(controlProgram, QStringLiteral("torn at the left clamp\n"));
    }
    const QString saved = controls::CCommentsDlg(log, ui).Edit()->toPlainText();
    ASSERT_TRUE(saved.endsWith(QStringLiteral("torn at the left clamp\n"))) << saved.toStdString();

    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<controls::CCommentsDlg*>(QApplication::activeModalWidget())) {
            shown = dialog->Edit()->toPlainText();
            addLineAndSave(*dialog, QStringLiteral("fit from 2% strain\n"));
        }
    });
    child->View()->Data()->Button(QStringLiteral("Comments"))->click();
    EXPECT_EQ(shown, saved);
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "Specimen 250 \xc2\xb5m thick\r\nsecond line\r\n"
                                                "torn at the left clamp\r\nfit from 2% strain\r\n");
}

// The control program saves comments while "Comments" is open here: Save
// asks before it replaces them; No keeps the dialog open with the text and
// the log as the control program left it, Yes saves the text here.
TEST_F(QuenmarkWindowsTest, CommentsSavedElsewhereWhileTheDialogIsOpenAreReplacedOnlyWhenTheUserSaysSo)
{
    const fs::path test = CopyOfOtherPlatformTest("Run1");
    const fs::path log = test / "Logs" / "Run1_Comments.log";
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    const size_t told = ui.Questions().size();
    bool openAfterNo = false;
    std::string afterNo;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<controls::CCommentsDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->Edit()->setPlainText(QStringLiteral("mine\n"));
        {
            controls::CCommentsDlg controlProgram(log, ui);
            controlProgram.Edit()->setPlainText(QStringLiteral("theirs\n"));
            controlProgram.SaveButton()->click();
        }
        ui.QueueAnswer(orbisk::IDNO);
        dialog->SaveButton()->click();
        openAfterNo = dialog->isVisible();
        afterNo = orbisk::test::ReadFileBytes(log);
        ui.QueueAnswer(orbisk::IDYES);
        dialog->SaveButton()->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    child->View()->Data()->Button(QStringLiteral("Comments"))->click();
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(afterNo, "theirs\r\n");
    const std::vector<orbisk::MessageBoxRequest> questions = ui.Questions();
    ASSERT_EQ(questions.size(), told + 2);
    EXPECT_EQ(questions.back().text, "The comments of this test were changed elsewhere while this window was "
                                     "open.\n\nReplace them with the text here?");
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "mine\r\n");
    EXPECT_EQ(child->Document().Test().GetComments(), "mine\n");
}

// Compare Tests from the Data tab: the selection dialog, then the Summary
// window with a panel per axis; a second comparison appends to it. The test
// protocol opens from its button.
TEST_F(QuenmarkWindowsTest, CompareTestsAndTheTestProtocol)
{
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    CQuenmarkView* view = child->View();
    view->ShowAxisResults(kLinearElastic, {{MaximumLoad, {"Maximum Load (mN)", 5.0, 7}}}, 0, {}, false);
    const auto tickFirstTest = [] {
        if (auto* dialog = qobject_cast<CompareTestsSelectionDlg*>(QApplication::activeModalWidget())) {
            dialog->Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
            dialog->accept();
        }
    };
    QTimer::singleShot(0, tickFirstTest);
    view->Data()->Button(QStringLiteral("Compare \nTests"))->click();
    SummaryView* summary = frame.Summary();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->parentWidget()->windowTitle(), "Summary");
    ASSERT_EQ(summary->Panels().size(), 1u);
    EXPECT_EQ(summary->Panels()[0]->GetGrid()->GetItemText(1, 0), "Maximum Load (mN)");
    EXPECT_EQ(summary->Panels()[0]->GetGrid()->GetItemText(1, 1), "5.000");

    QTimer::singleShot(0, tickFirstTest);
    view->Results()->Button(QStringLiteral("Compare\nTests"))->click();
    EXPECT_EQ(frame.Summary(), summary);
    EXPECT_EQ(summary->Panels().size(), 2u);

    frame.MdiArea()->setActiveSubWindow(child);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<ProtocolDlg*>(QApplication::activeModalWidget())) {
            shown =
                dialog->List()->Model().GetRowCount() > 0 && dialog->List()->Model().GetColumnCount() == 12;
            dialog->accept();
        }
    });
    view->Data()->Button(QStringLiteral("Test\n Protocol"))->click();
    EXPECT_TRUE(shown);
}

// A tool of a slot whose real window comes later.
class StubTool : public QDialog
{
public:
    explicit StubTool(QWidget* parent) : QDialog(parent) {}
};

// A material-modelling sheet that keeps the curve-fit names it hears of.
class StubSheet final : public StubTool, public CurveFitListener
{
public:
    using StubTool::StubTool;
    void OnCurveFitCreated(const std::string& name) override { names.push_back(name); }
    std::vector<std::string> names;
};

// The Data and Image tabs of a test but a results tab that counts its redraws.
struct RedrawCounter final : CQuenmarkViewCore, IResultsTab
{
    int redraws = 0;
    IDataTab* GetDataView() const override { return nullptr; }
    IImageTab* GetImageView() const override { return nullptr; }
    IResultsTab* GetResultsView() const override { return const_cast<RedrawCounter*>(this); }
    void AddAxisResults(int, const MaterialResults&, int, const CurveFitList&) override {}
    std::string GetResultsLines() const override { return {}; }
    TestResults GetResults() const override { return {}; }
    void RequestFullRedraw() override { ++redraws; }

protected:
    int CreateResultsTab() override { return -1; }
    void ActivateTab(int) override {}
};

TEST_F(QuenmarkWindowsTest, ToolSlotsKeepOneOfEachTool)
{
    std::map<ToolSlot, int> made;
    for (ToolSlot slot : {ToolSlot::ExportPoints, ToolSlot::EdgeTrackingExport, ToolSlot::VideoExport,
                          ToolSlot::AddCurveFit}) {
        frame.Tools().Register(slot, [&made, slot](const ToolRequest&, QWidget& parent) {
            ++made[slot];
            return new StubTool(&parent);
        });
    }
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    CQuenmarkDoc& document = child->Document();

    // "Add Curve Fit" twice: one dialog, brought to the front again.
    QPushButton* addFit = child->View()->Data()->Button(QStringLiteral("Add Curve Fit"));
    addFit->click();
    QWidget* dialog = frame.Tools().Window(ToolSlot::AddCurveFit);
    ASSERT_NE(dialog, nullptr);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    addFit->click();
    EXPECT_EQ(made[ToolSlot::AddCurveFit], 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; },
                                window_checks::kLongestWaitMs));

    // "Create" while the tracking editor is open does nothing; once it has
    // closed, the next request makes a new one.
    QPushButton* create = child->findChild<QPushButton*>("Create");
    ASSERT_TRUE(create->isEnabled());
    create->click();
    QPointer<review::CTrackingDlg> editor = frame.GetTrackingDlg();
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->windowTitle(), "Tracking Editor");
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    create->click();
    QApplication::processEvents();
    EXPECT_EQ(frame.GetTrackingDlg(), editor);
    EXPECT_EQ(QApplication::activeWindow(), &frame);
    editor->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, window_checks::kLongestWaitMs));
    EXPECT_EQ(frame.GetTrackingDlg(), nullptr);
    create->click();
    EXPECT_NE(frame.GetTrackingDlg(), nullptr);

    // The displacement settings are the review's dialog in the program's look.
    child->findChild<QPushButton*>("displaySettings")->click();
    auto* displacements =
        qobject_cast<review::CDisplacementSettingsDlg*>(frame.Tools().Window(ToolSlot::DisplacementSettings));
    ASSERT_NE(displacements, nullptr);
    EXPECT_EQ(displacements->palette().color(QPalette::Window), QColor(0xFA, 0xFA, 0xFA));

    // Closing the frame closes six tools; the add-curve-fit dialog stays with it.
    frame.ShowExportPointsDlg(document);
    EdgeTracker tracker;
    frame.ShowEdgeTrackingExportDlg(document, tracker);
    frame.ShowVideoExportDlg(document, *child->View()->Image());
    document.SetReferenceImage(0);
    child->findChild<QPushButton*>("strainSettings")->click();
    const std::vector<ToolSlot> six = {ToolSlot::TrackingEditor,     ToolSlot::DisplacementSettings,
                                       ToolSlot::ExportPoints,       ToolSlot::StrainSettings,
                                       ToolSlot::EdgeTrackingExport, ToolSlot::VideoExport};
    for (ToolSlot slot : six)
        ASSERT_TRUE(frame.Tools().IsOpen(slot)) << static_cast<int>(slot);
    frame.close();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(six.begin(), six.end(),
                                [&](ToolSlot slot) { return frame.Tools().IsOpen(slot); });
        },
        window_checks::kLongestWaitMs));
    EXPECT_TRUE(frame.Tools().IsOpen(ToolSlot::AddCurveFit));
    frame.show();
}

TEST_F(QuenmarkWindowsTest, TheDilationExportWorksOnItsTest)
{
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    EdgeTracker tracker;
    frame.ShowEdgeTrackingExportDlg(child->Document(), tracker);
    auto* dialog = qobject_cast<EdgeTrackingExportDlg*>(frame.Tools().Window(ToolSlot::EdgeTrackingExport));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->PathEdit()->text().toStdString(),
              (child->Document().Test().GetLocation().testFolder / "Dilations1.csv").string());
    // One dialog: asked again, the open one comes to the front.
    frame.ShowEdgeTrackingExportDlg(child->Document(), tracker);
    EXPECT_EQ(frame.Tools().Window(ToolSlot::EdgeTrackingExport), dialog);
    // It closes with its test.
    child->close();
    EXPECT_FALSE(frame.Tools().IsOpen(ToolSlot::EdgeTrackingExport));
}

TEST_F(QuenmarkWindowsTest, ExportMovieOpensOneVideoExportDialogThatClosesWithItsTest)
{
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    QPushButton* movie = child->View()->Image()->Button(QStringLiteral("Export Movie"));
    ASSERT_TRUE(movie->isEnabled());
    movie->click();
    auto* dialog = qobject_cast<VideoExportDlg*>(frame.Tools().Window(ToolSlot::VideoExport));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Export Video (MP4)");
    EXPECT_EQ(dialog->PathEdit()->text().toStdString(),
              (child->Document().Test().GetLocation().testFolder / "Movie1.mp4").string());
    movie->click();
    EXPECT_EQ(frame.Tools().Window(ToolSlot::VideoExport), dialog);
    child->close();
    EXPECT_FALSE(frame.Tools().IsOpen(ToolSlot::VideoExport));
}

TEST_F(QuenmarkWindowsTest, ThePointExportHasTheProgramsLookAndToolsCloseWithTheirTest)
{
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    // The point export is the review's dialog in the program's look.
    frame.ShowExportPointsDlg(child->Document());
    auto* points = qobject_cast<review::CExportPointsDlg*>(frame.Tools().Window(ToolSlot::ExportPoints));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->palette().color(QPalette::Window), QColor(0xFA, 0xFA, 0xFA));

    // A test's tools close with it.
    frame.ShowDisplacementSettingsDlg(child->Document());
    ASSERT_TRUE(frame.Tools().IsOpen(ToolSlot::DisplacementSettings));
    child->close();
    EXPECT_FALSE(frame.Tools().IsOpen(ToolSlot::DisplacementSettings));
    EXPECT_FALSE(frame.Tools().IsOpen(ToolSlot::ExportPoints));
}

TEST_F(QuenmarkWindowsTest, CurveFitsReachAnOpenMaterialModellingSheet)
{
    QPointer<StubSheet> sheet;
    frame.Tools().Register(ToolSlot::MaterialModelling, [&sheet](const ToolRequest&, QWidget& parent) {
        sheet = new StubSheet(&parent);
        return sheet.data();
    });
    // Without a test there is nothing to model, and nobody to tell.
    frame.ShowMaterialModellingSheet();
    EXPECT_TRUE(sheet.isNull());
    frame.NotifyCurveFitAdded("Fit0");

    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    frame.ShowMaterialModellingSheet();
    ASSERT_FALSE(sheet.isNull());
    frame.NotifyCurveFitAdded("Fit1");
    EXPECT_EQ(sheet->names, std::vector<std::string>{"Fit1"});
    // While it is open a click on the plot picks no data row.
    CDataView& data = *child->View()->Data();
    data.Slider()->setValue(30000);
    CChartCtrlV2& chart = *data.Graph(0)->Chart();
    const ChartRect& plot = chart.GetPlottingRect();
    // A corner of the plot off every line: a click on a line is the line's.
    std::optional<ChartPoint> free;
    for (const ChartPoint corner :
         {ChartPoint{plot.left + 4, plot.top + 4}, ChartPoint{plot.right - 4, plot.top + 4},
          ChartPoint{plot.left + 4, plot.bottom - 4}, ChartPoint{plot.right - 4, plot.bottom - 4}}) {
        int index = -1;
        if (!free &&
            std::none_of(chart.GetSeries().begin(), chart.GetSeries().end(),
                         [&](const auto& series) { return series.second->IsPointOnSerie(corner, index); }))
            free = corner;
    }
    ASSERT_TRUE(free);
    const auto clickPlot = [&] { QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(free->x, free->y)); };
    clickPlot();
    EXPECT_EQ(data.Slider()->value(), 30000);
    frame.CloseMaterialModellingSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, window_checks::kLongestWaitMs));
    clickPlot();
    EXPECT_NE(data.Slider()->value(), 30000);
    frame.NotifyCurveFitAdded("Fit2");
    EXPECT_EQ(frame.Tools().Window(ToolSlot::MaterialModelling), nullptr);
}

TEST_F(QuenmarkWindowsTest, RecordedTestsSelectedImagesAreTheFramesAnswer)
{
    EXPECT_TRUE(frame.GetSelectedImageFileNames().empty());
    CChildFrame* child = OpenTest(orbisk::test::RecordingsDir() / "csv" / "Run1");
    ASSERT_NE(child, nullptr);
    const std::vector<std::string> images = QuenmarkTrackingDocument(child->Document()).ImageFileNames();
    ASSERT_GE(images.size(), 2u);
    child->View()->Image()->SelectImageInTree(1);
    EXPECT_EQ(frame.GetSelectedImageFileNames(), std::vector<std::string>{images[1]});
}

// What the Image tab shows once it is brought to the front: its graph, the
// images listed in its tree, the image shown and the tab's picture.
struct ImageTabLook
{
    std::vector<int> listed;
    int shownImage = -1;
    std::vector<double> plottedX;
    std::vector<double> plottedY;
    double timeFrom = 0;
    double timeTo = 0;
    bool markerShown = false;
    QImage picture;
};

ImageTabLook BringImageTabToFront(CChildFrame& child)
{
    CQuenmarkView& tabs = *child.View();
    CImageView& image = *tabs.Image();
    tabs.setCurrentIndex(tabs.m_ImageTab);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&image));
    const TestDataGraph& graph = *image.Graph();
    return {image.GetSelectedImageIndices(),
            child.Document().GetCurrentImage(),
            graph.Plot().plottedX,
            graph.Plot().plottedY,
            graph.GetXAxisMin(),
            graph.GetXAxisMax(),
            graph.Chart()->m_ShowMarker,
            image.grab().toImage()};
}

// A test's open puts off the Image tab's graph of the whole table until it is
// needed. What is read of it then is what a graph plotted as the test opened
// gave: the reference is a copy of the recording whose tab plots at once.
class QuenmarkImageTabPutOffTest : public QuenmarkWindowsTest
{
protected:
    CChildFrame* OpenCopy(const std::string& name)
    {
        fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", root / name, fs::copy_options::recursive);
        CChildFrame* child = OpenTest(root / name);
        EXPECT_NE(child, nullptr) << name;
        if (child) {
            EXPECT_FALSE(child->View()->Image()->isVisible()) << name;
        }
        return child;
    }
    CChildFrame* OpenCopyPlottedAtOnce()
    {
        CChildFrame* child = OpenCopy("PlottedAtOnce");
        if (child)
            child->View()->Image()->OnAxisSelChange();
        return child;
    }
};

TEST_F(QuenmarkImageTabPutOffTest, RecordedTestsDataTabCommandReadsTheImagesOfTheGraphsTimeRange)
{
    CChildFrame* reference = OpenCopyPlottedAtOnce();
    ASSERT_NE(reference, nullptr);
    const std::vector<std::string> plottedAtOnce = frame.GetSelectedImageFileNames();
    // The whole recording lies in the graph's time range, not the one image shown.
    EXPECT_EQ(plottedAtOnce, QuenmarkTrackingDocument(reference->Document()).ImageFileNames());

    CChildFrame* child = OpenCopy("PutOff");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(frame.GetSelectedImageFileNames(), plottedAtOnce);
    EXPECT_FALSE(child->View()->Image()->isVisible());
}

TEST_F(QuenmarkImageTabPutOffTest, RecordedTestsImageTabFirstShownShowsWhatItShowedPlottedAtOnce)
{
    CChildFrame* reference = OpenCopyPlottedAtOnce();
    ASSERT_NE(reference, nullptr);
    const ImageTabLook plottedAtOnce = BringImageTabToFront(*reference);
    ASSERT_FALSE(plottedAtOnce.plottedX.empty());

    // Shown at once, or after a command of the Data tab read its selection.
    for (const bool readFirst : {false, true}) {
        CChildFrame* child = OpenCopy(readFirst ? "ReadFirst" : "ShownFirst");
        ASSERT_NE(child, nullptr);
        if (readFirst) {
            EXPECT_FALSE(frame.GetSelectedImageFileNames().empty());
        }
        const ImageTabLook look = BringImageTabToFront(*child);
        EXPECT_EQ(look.listed, plottedAtOnce.listed) << readFirst;
        EXPECT_EQ(look.shownImage, plottedAtOnce.shownImage) << readFirst;
        EXPECT_EQ(look.plottedX, plottedAtOnce.plottedX) << readFirst;
        EXPECT_EQ(look.plottedY, plottedAtOnce.plottedY) << readFirst;
        EXPECT_EQ(look.timeFrom, plottedAtOnce.timeFrom) << readFirst;
        EXPECT_EQ(look.timeTo, plottedAtOnce.timeTo) << readFirst;
        EXPECT_EQ(look.markerShown, plottedAtOnce.markerShown) << readFirst;
        EXPECT_TRUE(look.picture == plottedAtOnce.picture) << readFirst;
    }
}

// A tree row as the screen shows it: its ground (at the right of its cell,
// past the text) and whether some of its letters have the colour `text`.
struct TreeRowLook
{
    QColor ground;
    bool textInColour = false;
};

TreeRowLook LookOfTreeRow(controls::CSimpleTreeCtrl& tree, const controls::TreeStepItem& item,
                          const QColor& text)
{
    QTreeWidgetItem* native = tree.NativeItem(item);
    tree.scrollToItem(native);
    const QImage picture = tree.viewport()->grab().toImage();
    const QRect row = tree.visualItemRect(native).intersected(picture.rect());
    TreeRowLook look;
    if (row.isEmpty())
        return look;
    look.ground = picture.pixelColor(row.right() - 2, row.center().y());
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            look.textInColour = look.textInColour || picture.pixelColor(x, y) == text;
    return look;
}

// A recording of two cycles: the recorded protocol's one ramp of 10 s out and
// 10 s back made two cycles of 5 s each way, over the same 20 images.
fs::path TwoCycleRecording(const fs::path& root)
{
    const fs::path test = root / "TwoCycles";
    fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", test, fs::copy_options::recursive);
    // The recording is made live: on a busy machine its camera may miss a
    // frame, which would shift every image after it. The tree's rules are
    // shown on the full second-by-second set, so a missed frame is filled in.
    const fs::path images = test / "Images";
    const fs::path recorded = fs::directory_iterator(images)->path();
    for (int second = 0; second < 20; ++second) {
        const fs::path frame =
            images / QStringLiteral("Run1.%1.000.tif").arg(second, 6, 10, QChar('0')).toStdString();
        if (!fs::exists(frame))
            fs::copy_file(recorded, frame);
    }
    std::ifstream in(test / "Run1.tst");
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string lines = text.str();
    const std::string once = "\t10\t10\t0\t0\t1\t";
    const size_t at = lines.find(once);
    if (at == std::string::npos)
        return {};
    lines.replace(at, once.size(), "\t5\t5\t0\t0\t2\t");
    std::ofstream(test / "Run1.tst") << lines;
    std::ofstream(test / "Logs" / "Run1_PhaseTiming.csv")
        << "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n"
           "1,Data1,1,Stretch,0,0,1\n1,Data1,1,Recover,5,5,1\n"
           "1,Data1,2,Stretch,10,10,1\n1,Data1,2,Recover,15,15,1\n0,Unknown,0,End,20,20,1\n";
    return test;
}

// The Image tab's tree through the program's windows: its colours per state,
// the same place in the other cycle (and no step past either end), and the
// images of the graph's visible time range as its multi-selection.
TEST_F(QuenmarkWindowsTest, RecordedImageTreeColoursCycleStepsAndVisibleRange)
{
    const fs::path test = TwoCycleRecording(root);
    ASSERT_FALSE(test.empty());
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CQuenmarkView& tabs = *child->View();
    CImageView* image = tabs.Image();
    ASSERT_NE(image, nullptr);
    tabs.setCurrentIndex(tabs.m_ImageTab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(image->Tree()));
    controls::CSimpleTreeCtrl& tree = *image->Tree();
    controls::TreeStepModel& model = tree.Model();
    CQuenmarkDoc& document = child->Document();
    const auto current = [&model] { return model.CurrentItem(); };

    // The same place in the other cycle, the phase kept. No
    // cycle past either end, and none shorter than the place: nothing moves.
    struct CycleStep
    {
        int from;
        const char* button;
        int to; // -1: stays
    };
    const CycleStep steps[] = {
        {2, "Next Cycle", 12}, {12, "Next Cycle", -1}, {12, "Prev Cycle", 2}, {2, "Prev Cycle", -1},
        {5, "Next Cycle", 15}, {7, "Next Cycle", 17},  {17, "Prev Cycle", 7}, {10, "Next Cycle", -1},
    };
    // Image 10 ends the first cycle's recovery, one image longer than the second's.
    for (const CycleStep& step : steps) {
        image->SelectImageInTree(step.from);
        controls::TreeStepItem* before = current();
        ASSERT_NE(before, nullptr) << step.from;
        image->Button(QString::fromLatin1(step.button))->click();
        const int landed = step.to < 0 ? step.from : step.to;
        EXPECT_EQ(document.GetCurrentImage(), landed) << step.from << " " << step.button;
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->FirstImage(), landed) << step.from << " " << step.button;
        if (step.to < 0)
            EXPECT_EQ(current(), before) << step.from << " " << step.button;
        else
            EXPECT_EQ(current()->Parent()->Position(), before->Parent()->Position()) << step.from;
    }

    for (const char* button : {"Next Cycle", "Prev Cycle"}) {
        image->Button(QStringLiteral("Play"))->click();
        ASSERT_TRUE(image->Playback().IsPlaying());
        image->Button(QString::fromLatin1(button))->click();
        EXPECT_FALSE(image->Playback().IsPlaying()) << button;
    }

    // The recovery rows alone on the graph: its visible time range holds the
    // images from 10 s on, which become the tree's listed images; the image
    // shown stays.
    image->SelectImageInTree(3);
    CGridCtrl& filters = *image->FilterGrid();
    ASSERT_TRUE(test::ChooseInCell(filters, 1, ChartFilterRows::kPhaseColumn, 2));
    const std::vector<int> recovery{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(image->GetSelectedImageIndices(), recovery);

    // Listed images white on the highlight colour, the image shown white on
    // black, the others black on white.
    ASSERT_EQ(document.GetCurrentImage(), 3);
    const QColor highlight = tree.palette().color(QPalette::Highlight);
    struct RowColours
    {
        int image;
        QColor ground;
        QColor text;
    };
    const RowColours rows[] = {
        {3, Qt::black, Qt::white},  {4, Qt::white, Qt::black},  {9, Qt::white, Qt::black},
        {12, highlight, Qt::white}, {19, highlight, Qt::white},
    };
    for (const RowColours& row : rows) {
        const controls::TreeStepItem* item = model.FindItemByIndex(row.image);
        ASSERT_NE(item, nullptr) << row.image;
        const TreeRowLook look = LookOfTreeRow(tree, *item, row.text);
        EXPECT_EQ(look.ground, row.ground) << row.image;
        EXPECT_TRUE(look.textInColour) << row.image;
    }
}

TEST_F(QuenmarkWindowsTest, StartStoresItsLookAndOnlyAResizeRefreshesTheViews)
{
    profile.SetInt("", "ApplicationLook", 208);
    frame.SetApp(&app);
    EXPECT_EQ(profile.GetInt("", "ApplicationLook", 0), 219);

    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    CQuenmarkDoc& document = child->Document();
    CQuenmarkViewCore* view = document.GetView();
    RedrawCounter counter;
    document.SetView(&counter);
    frame.move(frame.pos() + QPoint(40, 30));
    QApplication::processEvents();
    EXPECT_EQ(counter.redraws, 0);
    frame.resize(frame.size() - QSize(40, 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.redraws > 0; }, window_checks::kLongestWaitMs));
    document.SetView(view);
}

// Through the program's windows: play, zoom and the grid on the Image tab,
// then the Data tab stands at the image's time on the Image tab's channel.
TEST_F(QuenmarkWindowsTest, ImageTabPlaysZoomsAndHandsItsMomentToTheDataTab)
{
    const fs::path test = CopyOfOtherPlatformTest("OtherPlatformTest");
    // Pictures in place of the recording's empty image files.
    for (const fs::path& folder : {test / "Images", test / "AuxiliaryImages"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            orbisk::ImageMono8 image;
            image.Allocate(40, 30);
            std::fill(image.GetBuffer(), image.GetBuffer() + 40 * 30, uint8_t{120});
            image.m_FileFormat = orbisk::FILE_FORMAT_JPEG;
            ASSERT_EQ(orbisk::CImageLoader().SaveImage(image, entry.path().string(), 95, false, false), 0);
        }
    }
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CQuenmarkView& tabs = *child->View();
    CImageView* image = tabs.Image();
    ASSERT_NE(image, nullptr);
    tabs.setCurrentIndex(tabs.m_ImageTab);
    // A channel of its own on the Image tab's graph.
    QComboBox& channels = *image->Graph()->YSelector();
    ASSERT_GE(channels.count(), 3);
    channels.setCurrentIndex(2);
    const std::string channel = image->GetGraphChannelName();
    ASSERT_NE(channel, tabs.Data()->GetGraphChannelName(0));

    // Two steps of playback from the first image.
    image->Button(QStringLiteral("Play"))->click();
    ASSERT_TRUE(image->Playback().IsPlaying());
    image->Playback().Tick();
    image->Playback().Tick();
    image->Button(QStringLiteral("Stop"))->click();
    CQuenmarkDoc& document = child->Document();
    EXPECT_EQ(document.GetCurrentImage(), 2);
    EXPECT_EQ(image->GetLastMarkerTime(), 2.0);

    const double zoom = document.GetDisplaySettings().m_ZoomX;
    image->Button(QStringLiteral("Zoom In"))->click();
    EXPECT_EQ(document.GetDisplaySettings().m_ZoomX, zoom + 0.25);
    image->Button(QStringLiteral("Toggle Grid"))->click();
    std::ifstream file(test / "Analysis" / "preferences.lay");
    std::stringstream lines;
    lines << file.rdbuf();
    EXPECT_NE(lines.str().find("GRID,1,"), std::string::npos) << lines.str();
    EXPECT_NE(lines.str().find("IMAGELAYOUT,0\n"), std::string::npos) << lines.str();

    tabs.setCurrentIndex(tabs.m_DataTab);
    CDataView& data = *tabs.Data();
    EXPECT_EQ(data.GetCurrentTime(), 2.0);
    EXPECT_EQ(data.Slider()->value(), data.SliderRules().TimeToPosition(2.0));
    EXPECT_EQ(data.GetGraphChannelName(0), channel);
}

// The Image tab's overlay settings and image arrangement: Cancel, or OK on the
// values shown, leaves every byte of the test as it was; a change taken with
// OK is written to the test's layout file.
TEST_F(QuenmarkWindowsTest, ImageTabDialogsWriteOnlyAChangeTheyAccept)
{
    const fs::path test = CopyOfOtherPlatformTest("OtherPlatformTest");
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CQuenmarkView& tabs = *child->View();
    CImageView* image = tabs.Image();
    ASSERT_NE(image, nullptr);
    tabs.setCurrentIndex(tabs.m_ImageTab);

    // Presses the button and ends the dialog it opens with `close`.
    const auto press = [&](const QString& button, const std::function<void(QDialog&)>& close) {
        QPushButton* pushed = image->Button(button);
        ASSERT_TRUE(pushed && pushed->isEnabled()) << button.toStdString();
        bool closed = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                close(*dialog);
                closed = true;
            }
        });
        pushed->click();
        EXPECT_TRUE(closed) << button.toStdString();
    };
    const auto okAsShown = [&](QDialog& dialog) {
        if (auto* arrangement = qobject_cast<ImageLayoutDlg*>(&dialog))
            arrangement->LayoutButton(image->GetImageLayout())->click();
        else
            dialog.accept();
    };
    const std::map<std::string, std::string> stored = orbisk::test::FolderContents(test);
    for (const char* button :
         {"Grid Settings", "Scale Bar Settings", "Control Points Settings", "Image Arrangement"}) {
        press(QString::fromLatin1(button), [](QDialog& dialog) { dialog.reject(); });
        EXPECT_EQ(orbisk::test::FolderContents(test), stored) << "Cancel in " << button;
        press(QString::fromLatin1(button), okAsShown);
        EXPECT_EQ(orbisk::test::FolderContents(test), stored) << "OK in " << button;
    }

    const fs::path layout = test / "Analysis" / "preferences.lay";
    press(QStringLiteral("Grid Settings"), [](QDialog& dialog) {
        auto& grid = dynamic_cast<GridSettingsDlg&>(dialog);
        grid.m_Spacing->setText(QStringLiteral("50"));
        grid.accept();
    });
    EXPECT_NE(orbisk::test::ReadFileBytes(layout).find("\nGRID,0,50,"), std::string::npos);
    press(QStringLiteral("Image Arrangement"), [](QDialog& dialog) {
        dynamic_cast<ImageLayoutDlg&>(dialog).LayoutButton(kPictureInPicture)->click();
    });
    EXPECT_NE(orbisk::test::ReadFileBytes(layout).find("IMAGELAYOUT,2\n"), std::string::npos);
    // Written once, the file stays as it is through a further Cancel.
    const std::string written = orbisk::test::ReadFileBytes(layout);
    press(QStringLiteral("Scale Bar Settings"), [](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(orbisk::test::ReadFileBytes(layout), written);
}

// The control program stores an image scale in the test's log while the test
// is open here: a scale typed into the Image tab asks before it replaces it.
// No keeps the log and the images' scale as they were and the typed scale in
// the box, still to be taken; Yes writes it, and a scale typed later replaces
// it without a question.
TEST_F(QuenmarkWindowsTest, AnImageScaleSavedElsewhereWhileTheTestIsOpenIsReplacedOnlyWhenTheUserSaysSo)
{
    const fs::path test = CopyOfOtherPlatformTest("Run1");
    const fs::path log = test / "Logs" / "Run1_ImageScale.log";
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CQuenmarkView& tabs = *child->View();
    CImageView* image = tabs.Image();
    ASSERT_NE(image, nullptr);
    tabs.setCurrentIndex(tabs.m_ImageTab);
    QLineEdit& box = *image->ImageScaleEdit();
    const double opened = image->Primary()->GetImageScale();
    const auto typeAndEnter = [&box](const QString& text) {
        box.selectAll();
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Return);
    };
    const size_t told = ui.Questions().size();

    std::ofstream(log, std::ios::binary | std::ios::trunc) << "0.4";
    ui.QueueAnswer(orbisk::IDNO);
    typeAndEnter(QStringLiteral("2.5"));
    ASSERT_EQ(ui.Questions().size(), told + 1);
    EXPECT_EQ(ui.Questions().back().text,
              "The image scale of this test was changed elsewhere while this window "
              "was open.\n\nReplace it with the scale here?");
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "0.4");
    EXPECT_EQ(box.text(), "2.5");
    EXPECT_EQ(image->Primary()->GetImageScale(), opened);
    EXPECT_EQ(child->Document().Test().GetImageScale(), opened);

    ui.QueueAnswer(orbisk::IDYES);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(ui.Questions().size(), told + 2);
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "2.5");
    EXPECT_EQ(image->Primary()->GetImageScale(), 2.5);
    EXPECT_EQ(child->Document().Test().GetImageScale(), 2.5);

    typeAndEnter(QStringLiteral("3.125"));
    EXPECT_EQ(ui.Questions().size(), told + 2);
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "3.125");
}

// The specimen's dimensions taken as they stand, in their dialog or in the
// material modelling, leave the other platform's test byte for byte; a change
// is written with that platform's line ends.
TEST_F(QuenmarkWindowsTest, SpecimenDimensionsTakenAsTheyStandLeaveTheTestAsItWas)
{
    const fs::path test = CopyOfOtherPlatformTest("OtherPlatformTest");
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    const std::map<std::string, std::string> stored = orbisk::test::FolderContents(test);
    const auto okInDimensions = [&](const QString& gaugeLength) {
        bool closed = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<SpecimenDimensionDlg*>(QApplication::activeModalWidget())) {
                if (!gaugeLength.isEmpty())
                    dialog->Fields()->GaugeLengthEdit()->setText(gaugeLength);
                dialog->accept();
                closed = !dialog->isVisible();
            }
        });
        data.Button(QStringLiteral("Specimen \nDimensions"))->click();
        EXPECT_TRUE(closed);
    };
    okInDimensions({});
    EXPECT_EQ(orbisk::test::FolderContents(test), stored);

    // The material modelling past its dimensions page, where the first graph
    // shows stress against strain for a while, then closed: the test stays as
    // it was, with no analysis template made for it.
    ASSERT_FALSE(fs::exists(test / "Analysis" / "template.cfrs"));
    const std::string shownX = data.Graph(0)->GetXAxisName();
    const std::string shownY = data.Graph(0)->GetYAxisName();
    MaterialModellingSheet* sheet = MaterialModellingOnItsFirstFitPage(data);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->currentId(), 2);
    EXPECT_NE(std::pair(data.Graph(0)->GetXAxisName(), data.Graph(0)->GetYAxisName()),
              std::pair(shownX, shownY));
    sheet->reject();
    ASSERT_TRUE(MaterialModellingClosed());
    EXPECT_EQ(std::pair(data.Graph(0)->GetXAxisName(), data.Graph(0)->GetYAxisName()),
              std::pair(shownX, shownY));
    EXPECT_EQ(orbisk::test::FolderContents(test), stored);

    okInDimensions(QStringLiteral("5000"));
    EXPECT_EQ(orbisk::test::ReadFileBytes(test / "Logs" / "Run1_Dimensions.log"),
              "4\r\n6000.000000\t250.000000\t0\r\n5000.000000\t0\r\n");
}

// A person with the test open in both programs: dimensions the control
// program saved while the test is open here are what either dimensions editor
// shows, and an edit here keeps the rest of them.
TEST_F(QuenmarkWindowsTest, SpecimenDimensionsSavedByTheControlProgramMeanwhileAreShownAndKept)
{
    for (const DimensionsEditor& editor : DimensionsEditors()) {
        SCOPED_TRACE(editor.name);
        const fs::path test = CopyOfOtherPlatformTest(editor.name);
        const fs::path log = test / "Logs" / "Run1_Dimensions.log";
        CChildFrame* child = OpenTest(test);
        ASSERT_NE(child, nullptr);
        // The control program's record: a planar biaxial specimen 300 um
        // thick, 7000 um in Y, 4000 um gauge length.
        std::ofstream(log, std::ios::binary | std::ios::trunc) << "4\n7000\t300\t0\n4000\t0\n";

        std::map<std::string, double> shown;
        editor.run(*child->View()->Data(),
                   [&](SpecimenDimensionsFields& fields, const std::function<bool()>& ok) {
                       shown = {{"thickness", fields.FirstSizeEdit()->text().toDouble()},
                                {"Y length", fields.SecondLengthEdit()->text().toDouble()},
                                {"gauge length", fields.GaugeLengthEdit()->text().toDouble()}};
                       fields.GaugeLengthEdit()->setText(QStringLiteral("5000"));
                       ok();
                   });
        EXPECT_EQ(shown, (std::map<std::string, double>{
                             {"thickness", 300}, {"Y length", 7000}, {"gauge length", 4000}}));
        EXPECT_EQ(orbisk::test::ReadFileBytes(log), "4\n7000.000000\t300.000000\t0\n5000.000000\t0\n");
    }
}

// The control program saves dimensions while either dimensions editor is open
// here: its OK asks before it replaces them; No keeps the editor where it is
// and the log as the control program left it, Yes writes the dimensions here.
// Material Modelling's page, back again after its own save, saves a new gauge
// length without a question.
TEST_F(QuenmarkWindowsTest,
       SpecimenDimensionsSavedElsewhereWhileAnEditorIsOpenAreReplacedOnlyWhenTheUserSaysSo)
{
    using WhileOpen = DimensionsEditorUse;
    struct Editor
    {
        const char* name;
        std::function<void(CDataView&, const WhileOpen&)> run;
        const char* written;
    };
    const Editor editors[] = {
        {"Specimen Dimensions",
         [this](CDataView& data, const WhileOpen& whileOpen) { InDimensionsDialog(data, whileOpen); },
         "4\n7000.000000\t300.000000\t0\n5000.000000\t0\n"},
        {"Material Modelling",
         [this](CDataView& data, const WhileOpen& whileOpen) {
             MaterialModellingSheet* sheet = OnDimensionsPage(data, whileOpen);
             ASSERT_NE(sheet, nullptr);
             sheet->back();
             QWizardPage* page = sheet->currentPage();
             auto* fields = page->findChild<SpecimenDimensionsFields*>();
             ASSERT_NE(fields, nullptr);
             fields->GaugeLengthEdit()->setText(QStringLiteral("6000"));
             sheet->next();
             EXPECT_NE(sheet->currentPage(), page);
             sheet->reject();
             ASSERT_TRUE(MaterialModellingClosed());
         },
         "4\n7000.000000\t300.000000\t0\n6000.000000\t0\n"},
    };
    for (const Editor& editor : editors) {
        SCOPED_TRACE(editor.name);
        const fs::path test = CopyOfOtherPlatformTest(editor.name);
        const fs::path log = test / "Logs" / "Run1_Dimensions.log";
        std::ofstream(log, std::ios::binary | std::ios::trunc) << "4\n7000\t300\t0\n4000\t0\n";
        CChildFrame* child = OpenTest(test);
        ASSERT_NE(child, nullptr);
        const size_t told = ui.Questions().size();
        // The control program's record: 250 um thick.
        const std::string theirs = "4\n7000\t250\t0\n4000\t0\n";
        bool movedOnAfterNo = true;
        std::string afterNo;
        bool movedOnAfterYes = false;
        editor.run(*child->View()->Data(),
                   [&](SpecimenDimensionsFields& fields, const std::function<bool()>& ok) {
                       fields.GaugeLengthEdit()->setText(QStringLiteral("5000"));
                       std::ofstream(log, std::ios::binary | std::ios::trunc) << theirs;
                       ui.QueueAnswer(orbisk::IDNO);
                       movedOnAfterNo = ok();
                       afterNo = orbisk::test::ReadFileBytes(log);
                       ui.QueueAnswer(orbisk::IDYES);
                       movedOnAfterYes = ok();
                   });
        EXPECT_FALSE(movedOnAfterNo);
        EXPECT_EQ(afterNo, theirs);
        EXPECT_TRUE(movedOnAfterYes);
        const std::vector<orbisk::MessageBoxRequest> questions = ui.Questions();
        ASSERT_EQ(questions.size(), told + 2);
        EXPECT_EQ(questions.back().text,
                  "The specimen dimensions of this test were changed elsewhere while this "
                  "window was open.\n\nReplace them with the dimensions here?");
        EXPECT_EQ(orbisk::test::ReadFileBytes(log), editor.written);
    }
}

// The control program saves dimensions just as either dimensions editor opens
// on them here: the editor shows the record it read, and its OK asks before it
// replaces the one saved a moment later.
TEST_F(QuenmarkWindowsTest, SpecimenDimensionsSavedElsewhereJustAsAnEditorOpensAreAskedAboutAtOk)
{
    for (const DimensionsEditor& editor : DimensionsEditors()) {
        SCOPED_TRACE(editor.name);
        const fs::path test = CopyOfOtherPlatformTest(editor.name);
        const fs::path log = test / "Logs" / "Run1_Dimensions.log";
        CChildFrame* child = OpenTest(test);
        ASSERT_NE(child, nullptr);
        // The editor reads 300 um thick; the control program's record, saved
        // as it reads, is 350 um thick.
        const std::string theirs = "4\r\n7000.000000\t350.000000\t0\r\n4000.000000\t0\r\n";
        orbisk::test::LogSavedAsItIsRead saved(log, "4\n7000\t300\t0\n4000\t0\n", theirs);
        const size_t told = ui.Questions().size();
        double shownThickness = -1;
        bool movedOn = true;
        editor.run(*child->View()->Data(),
                   [&](SpecimenDimensionsFields& fields, const std::function<bool()>& ok) {
                       shownThickness = fields.FirstSizeEdit()->text().toDouble();
                       fields.GaugeLengthEdit()->setText(QStringLiteral("5000"));
                       ui.QueueAnswer(orbisk::IDNO);
                       movedOn = ok();
                   });
        EXPECT_TRUE(saved.Served());
        EXPECT_EQ(shownThickness, 300);
        EXPECT_FALSE(movedOn);
        std::vector<std::string> asked;
        for (size_t i = told; i < ui.Questions().size(); ++i)
            asked.push_back(ui.Questions()[i].text);
        EXPECT_EQ(asked, std::vector<std::string>{
                             "The specimen dimensions of this test were changed elsewhere while this "
                             "window was open.\n\nReplace them with the dimensions here?"});
        EXPECT_EQ(orbisk::test::ReadFileBytes(log), theirs);
    }
}

TEST_F(QuenmarkWindowsTest, ASetUpSavedDuringMaterialModellingKeepsTheAxesTheUserHad)
{
    const fs::path test = CopyOfOtherPlatformTest("OtherPlatformTest");
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    const std::string userAxes = data.Graph(0)->FormatAxisLine();
    MaterialModellingSheet* sheet = MaterialModellingOnItsFirstFitPage(data);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(data.Graph(0)->FormatAxisLine(), userAxes);
    // A filter row added meanwhile saves the set-up with stress against strain.
    data.Button(QStringLiteral("Add Row"))->click();
    sheet->reject();
    ASSERT_TRUE(MaterialModellingClosed());
    const std::string analysis = orbisk::test::ReadFileBytes(test / "Analysis" / "template.cfrs");
    EXPECT_NE(analysis.find(userAxes), std::string::npos) << userAxes << " in\n" << analysis;
}

TEST_F(QuenmarkWindowsTest, ATestWithoutImagesHasNoImageTab)
{
    const fs::path test = CopyOfOtherPlatformTest("OtherPlatformTest");
    fs::remove_all(test / "Images");
    fs::create_directory(test / "Images");
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CQuenmarkView& tabs = *child->View();
    EXPECT_EQ(tabs.Image(), nullptr);
    EXPECT_EQ(tabs.m_ImageTab, -1);
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.tabText(0), "Data");
}

// The pages the grid's print layout gives on a PDF printer like the one of "Print to PDF...".
int LaidOutPages(CGridCtrl& grid, const fs::path& scratch)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(scratch.string()));
    QPainter painter(&printer);
    CPrintInfo info;
    grid.OnBeginPrinting(painter, info);
    grid.OnEndPrinting(painter, info);
    painter.end();
    return info.maxPage;
}

// The File menu prints the table of the active test window's shown tab, the
// one the user worked in: into the PDF file the save-as dialog names, with
// the pages its layout gives, or through the print dialog. Without a test
// window there is nothing to print.
TEST_F(QuenmarkWindowsTest, PrintCommandsPrintTheShownTableOfTheActiveTest)
{
    test::ScriptedSavePathChooser chooser;
    frame.SetSavePathChooser(chooser);
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PDF}) {
        ASSERT_NE(frame.Action(id), nullptr) << id;
        EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
    }
    EXPECT_EQ(frame.Action(ID_FILE_PRINT)->shortcut(), QKeySequence(QKeySequence::Print));

    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.ShownMenuId() == 130; }, window_checks::kLongestWaitMs));
    CQuenmarkView& tabs = *child->View();
    CDataView& data = *tabs.Data();
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_PDF})
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
    // The table worked in last is the one printed.
    data.CurveFitGrid()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(frame.PrintedTable(), data.CurveFitGrid());

    chooser.answers.push_back(root / "fits.pdf");
    frame.Action(ID_FILE_PRINT_PDF)->trigger();
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].defaultPath,
              fs::weakly_canonical(orbisk::test::OtherPlatformTest()) / "Table1.pdf");
    const int pages = LaidOutPages(*data.CurveFitGrid(), root / "scratch.pdf");
    EXPECT_GE(pages, 1);
    // The table's pages, then a page for the tab's one graph.
    EXPECT_EQ(orbisk::test::PdfPages(QString::fromStdString((root / "fits.pdf").string())).Count(),
              pages + 1);

    // A cancelled save-as prints nothing.
    frame.Action(ID_FILE_PRINT_PDF)->trigger();
    EXPECT_EQ(chooser.asked.size(), 2u);
    // A file that cannot be written is reported.
    const size_t told = ui.Questions().size();
    const fs::path unwritable = root / "missing" / "fits.pdf";
    chooser.answers.push_back(unwritable);
    frame.Action(ID_FILE_PRINT_PDF)->trigger();
    ASSERT_EQ(ui.Questions().size(), told + 1);
    EXPECT_EQ(ui.Questions().back().text, PrintFailedText(unwritable));
    EXPECT_FALSE(fs::exists(unwritable));

    // On the Image tab it is a table of that tab.
    ASSERT_NE(tabs.Image(), nullptr);
    tabs.setCurrentWidget(tabs.Image());
    QApplication::processEvents();
    ASSERT_NE(frame.PrintedTable(), nullptr);
    EXPECT_TRUE(tabs.Image()->isAncestorOf(frame.PrintedTable()));
    EXPECT_TRUE(frame.Action(ID_FILE_PRINT)->isEnabled());

    // "Print..." asks the print dialog; cancelled, nothing is printed.
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    frame.Action(ID_FILE_PRINT)->trigger();
    EXPECT_TRUE(asked);

    child->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.ShownMenuId() == 128; }, window_checks::kLongestWaitMs));
    EXPECT_FALSE(frame.Action(ID_FILE_PRINT)->isEnabled());
    EXPECT_FALSE(frame.Action(ID_FILE_PRINT_PDF)->isEnabled());
}

// Whether a printed word shows whole: its ink reaches both ends of the place
// a reader finds it at (within half a letter), so no letter at either end was
// cut away by its cell. `picture` is the page rendered at `dpi`.
bool PrintedWhole(const QImage& picture, double dpi, const orbisk::test::PdfWord& word)
{
    const double scale = dpi / 72;
    const QRect box = QRectF(word.box.topLeft() * scale, word.box.size() * scale).toAlignedRect();
    const QRect ink = orbisk::test::InkBounds(picture.copy(box));
    const double slack = box.width() / std::max<qsizetype>(1, word.text.size()) / 2.0;
    return !ink.isEmpty() && ink.left() <= slack && box.width() - 1 - ink.right() <= slack;
}

// File > Print to PDF with the Results tab shown, page by page: each axis
// panel's heading and results, each followed by a page per fit with its table
// and graph; no table twice. Then the comparison's Summary: a page per axis
// with its heading, its whole table (every word whole) and the legend beside
// the graph.
TEST_F(QuenmarkWindowsTest, RecordedResultsTabAndSummaryPrintEveryPanelOnce)
{
    test::ScriptedSavePathChooser chooser;
    frame.SetSavePathChooser(chooser);
    CChildFrame* child = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenModelledRecording(root / "Data" / "Run1", child));
    ASSERT_NE(child, nullptr);
    ResultsView& results = *child->View()->Results();
    ASSERT_EQ(results.GetAxisPanels().size(), 2u);
    AxisOverview& panel = *results.GetAxisPanels()[0];
    ASSERT_EQ(panel.GetCurveFitPanels().size(), 1u);
    const CGridCtrl& fitTable = *panel.GetCurveFitPanels()[0]->GetGrid();

    // Back in the main window from the wizard.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const fs::path pdf = root / "results.pdf";
    ASSERT_NO_FATAL_FAILURE(PrintTableToPdf(*panel.GetGrid(), chooser, pdf));
    const orbisk::test::PdfPages pages(QString::fromStdString(pdf.string()));
    // The X panel, its fit, the Y panel.
    ASSERT_EQ(pages.Count(), 3);
    for (int page = 0; page < pages.Count(); ++page)
        pages.Render(page, 72).save(QString::fromStdString(
            (fs::path(::testing::TempDir()) / ("quenmark_printed_results" + std::to_string(page) + ".png"))
                .string()));
    const auto reads = [](const orbisk::test::PdfPages& printed, int page, const std::string& text) {
        return orbisk::test::FindWord(printed.Words(page), QString::fromStdString(text)) != nullptr;
    };
    for (const char* text : {"X", "Axis", "Maximum", "Stress", "(MPa)", "Break"})
        EXPECT_TRUE(reads(pages, 0, text)) << text;
    EXPECT_TRUE(reads(pages, 0, panel.GetGrid()->GetItemText(1, 1))) << panel.GetGrid()->GetItemText(1, 1);
    for (const char* text : {"X", "Stretch", "Modulus", "(MPa)", "R\u00b2", "Phase"})
        EXPECT_TRUE(reads(pages, 1, text)) << text;
    EXPECT_TRUE(reads(pages, 1, fitTable.GetItemText(0, 1))) << fitTable.GetItemText(0, 1);
    EXPECT_TRUE(reads(pages, 1, fitTable.GetItemText(1, 1))) << fitTable.GetItemText(1, 1);
    // The fit's graph under its table, reaching past the page's middle.
    const QImage picture = pages.Render(1, 72);
    EXPECT_GT(orbisk::test::InkBounds(picture).bottom(), picture.height() / 2);
    EXPECT_TRUE(reads(pages, 2, "Y"));
    EXPECT_FALSE(reads(pages, 2, "Stretch"));

    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CompareTestsSelectionDlg*>(QApplication::activeModalWidget())) {
            dialog->Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
            dialog->accept();
        }
    });
    results.Button(QStringLiteral("Compare\nTests"))->click();
    SummaryView* summary = frame.Summary();
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->Panels().size(), 2u);
    QApplication::processEvents();
    const fs::path summaryPdf = root / "summary.pdf";
    ASSERT_NO_FATAL_FAILURE(PrintTableToPdf(*summary->Panels()[1]->GetGrid(), chooser, summaryPdf));
    const orbisk::test::PdfPages summaryPages(QString::fromStdString(summaryPdf.string()));
    ASSERT_EQ(summaryPages.Count(), 2);
    for (int page = 0; page < summaryPages.Count(); ++page) {
        summaryPages.Render(page, 72).save(QString::fromStdString(
            (fs::path(::testing::TempDir()) / ("quenmark_printed_summary" + std::to_string(page) + ".png"))
                .string()));
        const SummaryContainer& shown = *summary->Panels()[static_cast<size_t>(page)];
        EXPECT_TRUE(reads(summaryPages, page, shown.Title()->text().section(' ', 0, 0).toStdString()))
            << page;
        const CGridCtrl& table = *shown.GetGrid();
        for (int row = 0; row < table.GetRowCount(); ++row)
            for (int col = 0; col < table.GetColumnCount(); ++col) {
                const std::string first =
                    QString::fromStdString(table.GetItemText(row, col)).section(' ', 0, 0).toStdString();
                if (!first.empty()) {
                    EXPECT_TRUE(reads(summaryPages, page, first))
                        << page << ": " << row << "," << col << " " << first;
                }
            }
        for (int entry = 0; entry < shown.Legend()->count(); ++entry) {
            const std::string first = shown.Legend()->item(entry)->text().section(' ', 0, 0).toStdString();
            EXPECT_TRUE(reads(summaryPages, page, first)) << page << ": legend " << first;
        }
        // Every word prints whole, the bold headings of the table's columns too.
        const QImage fine = summaryPages.Render(page, 288);
        for (const orbisk::test::PdfWord& word : summaryPages.Words(page))
            EXPECT_TRUE(PrintedWhole(fine, 288, word)) << page << ": " << word.text.toStdString();
    }
    // The X axis's fit is drawn beside its legend, below its table.
    const QImage summaryPicture = summaryPages.Render(0, 72);
    EXPECT_GT(orbisk::test::InkBounds(summaryPicture).bottom(), summaryPicture.height() / 2);
}

// A print from the Data tab ends with a page for each graph the tab shows,
// in the tab's order: the graph as wide as the page, of its shape on screen
// (never flatter than 2:3),
// its texts no larger for the paper than on the screen (little ink). The
// window's graphs keep their own layout.
TEST_F(QuenmarkWindowsTest, APrintFromTheDataTabEndsWithItsGraphs)
{
    test::ScriptedSavePathChooser chooser;
    frame.SetSavePathChooser(chooser);
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    data.SetGraphCount(2);
    QApplication::processEvents();
    ASSERT_TRUE(data.Graph(1)->isVisible());
    ASSERT_FALSE(data.Graph(2)->isVisible());
    CGridCtrl& grid = *data.CurrentPointGrid();
    const ChartRect before = data.Graph(0)->Chart()->GetPlottingRect();

    const fs::path pdf = root / "data.pdf";
    ASSERT_NO_FATAL_FAILURE(PrintTableToPdf(grid, chooser, pdf));
    const orbisk::test::PdfPages pages(QString::fromStdString(pdf.string()));
    const int tablePages = LaidOutPages(grid, root / "scratch.pdf");
    ASSERT_EQ(pages.Count(), tablePages + 2);
    for (int graph = 0; graph < 2; ++graph) {
        const int page = tablePages + graph;
        const CChartCtrlV2& chart = *data.Graph(graph)->Chart();
        const QImage picture = pages.Render(page, 72);
        picture.save(QString::fromStdString(
            (fs::path(::testing::TempDir()) / ("quenmark_printed_graph" + std::to_string(graph) + ".png"))
                .string()));
        const QRect ink = orbisk::test::InkBounds(picture);
        ASSERT_FALSE(ink.isEmpty()) << page;
        EXPECT_GT(ink.width(), picture.width() * 3 / 4) << page;
        // Of its shape on screen, but never a flat strip.
        const double shape = std::max(static_cast<double>(chart.height()) / chart.width(), 2.0 / 3.0);
        EXPECT_NEAR(static_cast<double>(ink.height()) / ink.width(), shape, 0.15) << page;
        int dark = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 160;
        EXPECT_LT(dark, ink.width() * ink.height() / 10) << page;
    }
    const ChartRect after = data.Graph(0)->Chart()->GetPlottingRect();
    EXPECT_EQ(std::make_tuple(after.left, after.top, after.right, after.bottom),
              std::make_tuple(before.left, before.top, before.right, before.bottom));
}

// The Data tab of a recording printed to PDF, as a person checks a printout:
// the current point's table with its values, then one page per shown graph
// in the tab's order, each graph across the page with its data's line. The
// pages are kept as pictures beside the test's other files, to be looked at.
TEST_F(QuenmarkWindowsTest, RecordedDataTabPrintsEachGraphOnAPageOfItsOwn)
{
    test::ScriptedSavePathChooser chooser;
    frame.SetSavePathChooser(chooser);
    // A copy: the tab saves its graphs' channels with the test, which the
    // other tests of the recording must not find.
    const fs::path test = root / "Run1";
    fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", test, fs::copy_options::recursive);
    CChildFrame* child = OpenTest(test);
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    data.SetGraphCount(2);
    QApplication::processEvents();
    // Force against time, then force against displacement (the recording
    // writes "X_Force", others "XForce" or "X Force").
    const auto choose = [](QComboBox& selector, const QString& start) {
        for (int i = 0; i < selector.count(); ++i)
            if (selector.itemText(i).remove(QLatin1Char(' ')).remove(QLatin1Char('_')).startsWith(start)) {
                selector.setCurrentIndex(i);
                emit selector.activated(i);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(choose(*data.Graph(0)->YSelector(), QStringLiteral("XForce")));
    ASSERT_TRUE(choose(*data.Graph(1)->XSelector(), QStringLiteral("XDisplacement")));
    ASSERT_TRUE(choose(*data.Graph(1)->YSelector(), QStringLiteral("XForce")));
    QApplication::processEvents();
    data.SetCurrentTime(5.0);
    CGridCtrl& grid = *data.CurrentPointGrid();

    const fs::path pdf = root / "data.pdf";
    ASSERT_NO_FATAL_FAILURE(PrintTableToPdf(grid, chooser, pdf));
    const orbisk::test::PdfPages pages(QString::fromStdString(pdf.string()));
    const int tablePages = LaidOutPages(grid, root / "scratch.pdf");
    ASSERT_EQ(pages.Count(), tablePages + 2);
    for (int page = 0; page < pages.Count(); ++page)
        pages.Render(page, 72).save(QString::fromStdString(
            (fs::path(::testing::TempDir()) / ("quenmark_recorded_print" + std::to_string(page) + ".png"))
                .string()));
    // The table names its channels and gives their values at 5 s.
    const std::vector<orbisk::test::PdfWord> tableWords = pages.Words(0);
    EXPECT_NE(orbisk::test::FindWord(tableWords, QStringLiteral("Force")), nullptr);
    ASSERT_EQ(grid.GetItemText(0, 0).substr(0, 4), "Time");
    EXPECT_NE(orbisk::test::FindWord(tableWords, QString::fromStdString(grid.GetItemText(0, 1))), nullptr);
    // Its footer counts the graphs' pages too.
    QStringList footer;
    for (const orbisk::test::PdfWord& word : tableWords)
        footer << word.text;
    EXPECT_TRUE(footer.join(QLatin1Char(' ')).contains(QStringLiteral("Page 1 of 3")))
        << footer.join(' ').toStdString();

    // Each graph is a picture across its page; its line crosses the middle
    // of the plot, where only the light grid lies otherwise. Force against
    // time peaks at the top in the middle of the run, force against
    // displacement rises along the diagonal and leaves that place empty.
    for (int graph = 0; graph < 2; ++graph) {
        const int page = tablePages + graph;
        const QImage picture = pages.Render(page, 72);
        const QRect ink = orbisk::test::InkBounds(picture);
        ASSERT_FALSE(ink.isEmpty()) << page;
        EXPECT_GT(ink.width(), picture.width() * 3 / 4) << page;
        const auto darkIn = [&picture, &ink](double left, double top, double width, double height) {
            const QRect box(ink.left() + static_cast<int>(ink.width() * left),
                            ink.top() + static_cast<int>(ink.height() * top),
                            static_cast<int>(ink.width() * width), static_cast<int>(ink.height() * height));
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    dark += qGray(picture.pixel(x, y)) < 100;
            return dark;
        };
        EXPECT_GT(darkIn(0.25, 0.25, 0.5, 0.5), 20) << page;
        // Below the title, above the plot's middle, around the middle of its width.
        const int peak = darkIn(0.4, 0.1, 0.2, 0.2);
        if (graph == 0)
            EXPECT_GT(peak, 20) << page;
        else
            EXPECT_EQ(peak, 0) << page;
    }
}

// A printed table shows what the window shows: the current point's channel
// names (its fixed column) and values, each on the page in letters of a
// printout's size.
TEST_F(QuenmarkWindowsTest, APrintedCurrentPointShowsEveryNameAndValue)
{
    test::ScriptedSavePathChooser chooser;
    frame.SetSavePathChooser(chooser);
    CChildFrame* child = OpenTest(orbisk::test::OtherPlatformTest());
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    CGridCtrl& grid = *data.CurrentPointGrid();
    data.SetCurrentTime(1.0);

    const fs::path pdf = root / "point.pdf";
    ASSERT_NO_FATAL_FAILURE(PrintTableToPdf(grid, chooser, pdf));
    const orbisk::test::PdfPages pages(QString::fromStdString(pdf.string()));
    ASSERT_GE(pages.Count(), 1);
    const std::vector<orbisk::test::PdfWord> words = pages.AllWords();
    ASSERT_GT(grid.GetRowCount(), 3);
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            const QString first =
                QString::fromStdString(grid.GetItemText(row, col)).section(QLatin1Char(' '), 0, 0);
            if (first.isEmpty())
                continue;
            const orbisk::test::PdfWord* word = orbisk::test::FindWord(words, first);
            ASSERT_NE(word, nullptr) << row << "," << col << " " << first.toStdString();
            EXPECT_LT(word->box.height(), 16.0) << first.toStdString();
        }
    // The names' column has ink: its letters were drawn, not only the cells' lines.
    const QImage picture = pages.Render(0, 72);
    const orbisk::test::PdfWord* name = orbisk::test::FindWord(words, QStringLiteral("Time"));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(orbisk::test::InkBounds(picture.copy(name->box.toAlignedRect())).isEmpty());
}

} // namespace
} // namespace quenmark
