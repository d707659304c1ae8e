// The roads a person takes on a recorded test of their own, through the
// program's real windows offscreen: each command that makes points or opens a
// test either does its work or says why not, and what it tells is read back.
#include "collections/collection.h"
#include "controls/progress_wnd.h"
#include "controls/veltrane_check_box.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/output_file.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/scripted_file_dialog.h"
#include "quenmark/core/tool_slot.h"
#include "quenmark/data/data_layout_dlg.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/graph_marker_test_support.h"
#include "quenmark/data/manual_scaling_dlg.h"
#include "quenmark/data/specimen_dimension_dlg.h"
#include "quenmark/data/specimen_dimensions_fields.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/images/edge_tracking_tab.h"
#include "quenmark/images/image_container.h"
#include "quenmark/images/image_view.h"
#include "quenmark/images/tracking_tab_ctrl.h"
#include "quenmark/ui/child_frame.h"
#include "quenmark/ui/main_frame.h"
#include "quenmark/ui/progress_window_test_support.h"
#include "quenmark/ui/quenmark_program.h"
#include "quenmark/ui/quenmark_view.h"
#include "review/object_data.h"
#include "review/tracking_editor_model.h"
#include "review/ui/create_grid_dlg.h"
#include "review/ui/export_dialog_parts.h"
#include "review/ui/export_points_dlg.h"
#include "review/ui/load_settings_script.h"
#include "review/ui/tracking_dlg.h"
#include "window_checks/window_tour.h"

#include "testing/test_paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The messages a person would see, with whether a progress window was still
// up when each came (one asked from a worker counts as drawn over it).
class WatchedUiService final : public orbisk::UiService
{
public:
    struct Message
    {
        orbisk::MessageBoxRequest request;
        bool overProgress = false;
    };

    int MessageBox(const orbisk::MessageBoxRequest& request) override
    {
        bool overProgress = true;
        if (QThread::currentThread() == qApp->thread()) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            overProgress = std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
                return qobject_cast<controls::CProgressWnd*>(window) && window->isVisible();
            });
        }
        std::lock_guard lock(m_Mutex);
        m_Messages.push_back({request, overProgress});
        return orbisk::MessageBoxDefaultButtonId(request);
    }
    void Report(int, const std::string&) override {}
    using UiService::MessageBox;

    std::vector<Message> Messages() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Messages;
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<Message> m_Messages;
};

class RecordedTestRoadsTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        m_BuildFolder = orbisk::ProgramFolder();
        fs::create_directories(m_Folder / "bin");
        fs::copy_file(m_BuildFolder / "Hardware.ini", m_Folder / "bin" / "Hardware.ini");
        orbisk::SetProgramFolder(m_Folder / "bin");
        // A copy of the recording: tracking sets go into it, files are taken from it.
        m_Test = m_Folder / "Run1";
        fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", m_Test, fs::copy_options::recursive);
        m_Program.emplace(m_Profile, &m_Ui, &m_Files);
        m_Program->Start({"quenmark"});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    }
    void TearDown() override
    {
        // The program ends before its tests' folders go.
        m_Program.reset();
        orbisk::SetProgramFolder(m_BuildFolder);
        orbisk::ScratchFolder::TearDown();
    }

    CMainFrame& Frame() { return m_Program->Frame(); }

    // Opens the copy through the command line; the test's window, or null
    // once a message has come instead.
    CChildFrame* Open()
    {
        m_Program->App().InitInstance({"quenmark", "--test", m_Test.string()});
        if (!QTest::qWaitFor([&] { return !Frame().Children().empty() || !m_Ui.Messages().empty(); },
                             window_checks::kLongestWaitMs))
            return nullptr;
        QApplication::processEvents();
        return Frame().Children().empty() ? nullptr : Frame().Children().front();
    }

    // The opened test's tracking editor, from "Create" beside its images;
    // null where the test or the editor does not open.
    review::CTrackingDlg* OpenTrackingEditor(CChildFrame*& child)
    {
        child = Open();
        if (child == nullptr)
            return nullptr;
        CQuenmarkView& view = *child->View();
        view.setCurrentWidget(view.Image());
        QApplication::processEvents();
        child->findChild<QPushButton*>("Create")->click();
        return Frame().GetTrackingDlg();
    }

    fs::path m_BuildFolder;
    fs::path m_Test;
    orbisk::InMemorySettingsStore m_Profile;
    WatchedUiService m_Ui;
    test::ScriptedFileDialog m_Files;
    std::optional<QuenmarkProgram> m_Program;
};

// The value the current-point table shows for a channel.
std::string PointValue(CDataView& data, const std::string& channel)
{
    const CGridCtrl& points = *data.CurrentPointGrid();
    for (int row = 0; row < points.GetRowCount(); ++row)
        if (points.GetItemText(row, 0) == channel)
            return points.GetItemText(row, 1);
    return {};
}

// Every test the project's drivers record opens with the program's hardware
// file as shipped (a biaxial machine's), micro-compression tests of every rig
// too: each is read as its own machine's, with its rows on the Data tab's
// graph and in the current-point table, and nothing refused.
TEST_F(RecordedTestRoadsTest, RecordedTestsOfEveryMachineKindOpen)
{
    struct Case
    {
        std::string folder;
        int type;
    };
    const Case cases[] = {
        {"csv/Run1", orbisk::kBiaxialCollectionType},
        {"micro/M_tester", orbisk::kMicroCompressionCollectionType},
        {"micro/M_stage", orbisk::kMicroCompressionCollectionType},
        {"micro/M_stage-piezo", orbisk::kMicroCompressionCollectionType},
        {"micro/M_piezo", orbisk::kMicroCompressionCollectionType},
    };
    for (const Case& c : cases) {
        m_Test = m_Folder / "kinds" / c.folder;
        fs::create_directories(m_Test.parent_path());
        fs::copy(orbisk::test::RecordingsDir() / c.folder, m_Test, fs::copy_options::recursive);
        CChildFrame* child = Open();
        ASSERT_NE(child, nullptr) << c.folder << ": "
                                  << (m_Ui.Messages().empty() ? "" : m_Ui.Messages().back().request.text);
        EXPECT_TRUE(m_Ui.Messages().empty()) << c.folder << ": " << m_Ui.Messages().front().request.text;
        const StoredTest& test = child->Document().Test();
        ASSERT_NE(test.GetCollection(), nullptr) << c.folder;
        EXPECT_EQ(test.GetCollection()->m_Type, c.type) << c.folder;
        EXPECT_GT(test.GetDataTable().GetRowCount(), 5u) << c.folder;
        EXPECT_FALSE(test.GetImages().empty()) << c.folder;
        CDataView& data = *child->View()->Data();
        ASSERT_FALSE(data.Graph(0)->Series().empty()) << c.folder;
        EXPECT_GT(data.Graph(0)->Series().front()->GetPoints().size(), 5u) << c.folder;
        // The current point shows the first row, its time whatever the unit of the time channel.
        const CGridCtrl& points = *data.CurrentPointGrid();
        int time = -1;
        for (int row = 0; row < points.GetRowCount(); ++row)
            if (points.GetItemText(row, 0).rfind("Time", 0) == 0)
                time = row;
        ASSERT_GE(time, 0) << c.folder;
        EXPECT_EQ(points.GetItemText(time, 1), "0.00") << c.folder;
        Frame().CloseAllWindows();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().Children().empty(); }));
    }
}

// "Grid" in the tracking editor before a rectangle is drawn: OK says to draw
// one and makes no point; once one is dragged over the image the grid fills it.
TEST_F(RecordedTestRoadsTest, RecordedTestsGridNeedsItsRectangle)
{
    CChildFrame* child = nullptr;
    review::CTrackingDlg* editor = OpenTrackingEditor(child);
    ASSERT_NE(editor, nullptr);
    CQuenmarkView& view = *child->View();
    const std::vector<review::ImageRecord>& images = child->Document().Test().GetImages();
    ASSERT_GE(images.size(), 2u);
    auto* sources = editor->findChild<QListWidget*>("sources");
    auto* targets = editor->findChild<QListWidget*>("targets");
    sources->clear();
    targets->clear();
    sources->addItem(QString::fromStdString(images[0].displayName));
    targets->addItem(QString::fromStdString(images[1].displayName));
    editor->findChild<QPushButton*>("grid")->click();
    auto* grid = editor->findChild<review::CCreateGridDlg*>();
    ASSERT_NE(grid, nullptr);

    const review::objectdata& structure = child->Document().GetStructure();
    const size_t before = m_Ui.Messages().size();
    grid->accept();
    ASSERT_EQ(m_Ui.Messages().size(), before + 1);
    EXPECT_EQ(m_Ui.Messages().back().request.text, review::TrackingEditorModel::kDrawRectangleFirst);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(structure.m_Points.empty());

    // A rectangle dragged in the image's select mode.
    ImageContainer& image = *view.Image()->Primary();
    QWidget* area = image.viewport();
    const QPoint from = area->rect().center() - QPoint(40, 30);
    const QPoint to = area->rect().center() + QPoint(40, 30);
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    const orbisk::ImageRect drawn = image.GetSelectionRect();
    ASSERT_GT(drawn.Width(), 0);
    ASSERT_GT(drawn.Height(), 0);
    grid->accept();
    EXPECT_EQ(m_Ui.Messages().size(), before + 1);
    ASSERT_EQ(structure.m_Points.size(), 81u);
    for (const auto& [id, point] : structure.m_Points) {
        EXPECT_GE(point.m_X, drawn.left) << id;
        EXPECT_LE(point.m_X, drawn.right) << id;
        EXPECT_GE(point.m_Y, drawn.top) << id;
        EXPECT_LE(point.m_Y, drawn.bottom) << id;
    }
}

// A test whose images are gone while its image capture log lists them opens
// with a warning that counts them and names the first, told once the
// progress window has gone.
TEST_F(RecordedTestRoadsTest, RecordedTestWithoutItsImagesSaysWhichAreMissing)
{
    // A frame the live recording missed on a busy machine is neither listed
    // nor missing: the first missing one is the first recorded.
    std::set<std::string> recorded;
    for (const auto& entry : fs::directory_iterator(m_Test / "Images")) {
        recorded.insert(entry.path().stem().string());
        fs::remove(entry.path());
    }
    const size_t listed = recorded.size();
    ASSERT_GT(listed, 1u);
    CChildFrame* child = Open();
    ASSERT_NE(child, nullptr);
    const std::vector<WatchedUiService::Message> messages = m_Ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].request.text,
              "The test opened, but some of its files are not as they were written:\n\nImages: " +
                  std::to_string(listed) + " images the image capture log lists are missing (the first is " +
                  *recorded.begin() + ").");
    EXPECT_FALSE(messages[0].overProgress);
}

// A test without its data table is refused naming the file it looked for,
// once the progress window has gone; no window stays behind.
TEST_F(RecordedTestRoadsTest, RecordedTestWithoutItsDataTableNamesTheFile)
{
    fs::remove(m_Test / "Run1Data.csv");
    EXPECT_EQ(Open(), nullptr);
    const std::vector<WatchedUiService::Message> messages = m_Ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].request.text,
              "Error no data file to load\n\n" + (m_Test / "Run1Data.csv").string());
    EXPECT_FALSE(messages[0].overProgress);
    QApplication::processEvents();
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* window) {
        return qobject_cast<controls::CProgressWnd*>(window) && window->isVisible();
    }));
}

QRadioButton* RadioOf(QWidget& window, const QString& text)
{
    for (QRadioButton* radio : window.findChildren<QRadioButton*>())
        if (radio->text() == text)
            return radio;
    return nullptr;
}

// The tracking editor's "Load Settings" offers the sets kept under the
// template folder's tracking folder and takes the chosen one's parameters;
// Cancel changes nothing, and the name and images the user gave stay.
TEST_F(RecordedTestRoadsTest, RecordedTestsTrackingEditorLoadsSettingsFromATemplate)
{
    const fs::path kept = m_Folder / "Kept" / "Tracking";
    fs::create_directories(kept);
    ASSERT_TRUE(review::KeepWideTrackingSet(kept));
    m_Profile.SetString("Settings", "TemplateDir", (m_Folder / "Kept").string());
    CChildFrame* child = nullptr;
    review::CTrackingDlg* editor = OpenTrackingEditor(child);
    ASSERT_NE(editor, nullptr);
    const std::vector<review::ImageRecord>& images = child->Document().Test().GetImages();
    ASSERT_GE(images.size(), 2u);
    auto* sources = editor->findChild<QListWidget*>("sources");
    sources->clear();
    sources->addItem(QString::fromStdString(images[0].displayName));
    editor->findChild<QLineEdit*>("name")->setText("Mine");
    const auto field = [editor](const char* name) { return editor->findChild<QSpinBox*>(name)->value(); };
    const int searchX = field("searchX");
    const size_t before = m_Ui.Messages().size();

    const review::LoadSettingsSeen cancelled = review::LoadSettingsAs(*editor, {});
    ASSERT_TRUE(cancelled.opened);
    EXPECT_EQ(cancelled.folder, QString::fromStdString(kept.string()));
    EXPECT_EQ(cancelled.templates, QStringList{"Wide"});
    EXPECT_EQ(field("searchX"), searchX);
    EXPECT_EQ(m_Ui.Messages().size(), before);

    ASSERT_TRUE(review::LoadSettingsAs(*editor, "Wide").opened);
    ASSERT_EQ(m_Ui.Messages().size(), before + 1);
    EXPECT_EQ(m_Ui.Messages().back().request.text, "Please Select A Template");
    EXPECT_EQ(review::SearchAndTemplateSizes(*editor), (std::array<int, 4>{61, 45, 21, 17}));
    EXPECT_EQ(editor->findChild<QLineEdit*>("name")->text(), "Mine");
    ASSERT_EQ(sources->count(), 1);
    EXPECT_EQ(sources->item(0)->text().toStdString(), images[0].displayName);
}

// Display > Strains over points placed one by one: strains need a grid's
// cells, and the program says so rather than show an empty image.
TEST_F(RecordedTestRoadsTest, RecordedTestsStrainsOfFreePointsSayWhyNoneShow)
{
    CChildFrame* child = nullptr;
    review::CTrackingDlg* editor = OpenTrackingEditor(child);
    ASSERT_NE(editor, nullptr);
    CQuenmarkView& view = *child->View();
    const std::vector<review::ImageRecord>& images = child->Document().Test().GetImages();
    ASSERT_GE(images.size(), 2u);
    editor->findChild<QListWidget*>("sources")->addItem(QString::fromStdString(images[0].displayName));
    editor->findChild<QListWidget*>("targets")->addItem(QString::fromStdString(images[1].displayName));
    RadioOf(*editor, QStringLiteral("Add"))->click();
    QWidget* area = view.Image()->Primary()->viewport();
    for (const QPoint offset : {QPoint(-30, 0), QPoint(30, 0)})
        QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center() + offset);
    const review::objectdata& structure = child->Document().GetStructure();
    ASSERT_EQ(structure.m_Points.size(), 2u);
    ASSERT_TRUE(structure.m_Polygons.empty());

    const size_t before = m_Ui.Messages().size();
    RadioOf(*child, QStringLiteral("Strains"))->click();
    ASSERT_EQ(m_Ui.Messages().size(), before + 1);
    EXPECT_EQ(
        m_Ui.Messages().back().request.text,
        "Strains are measured over the cells of a grid, and these points form none: make the points with "
        "\"Grid\" in the tracking editor to see their strains.");
    EXPECT_EQ(m_Ui.Messages().back().request.caption, "Quenmark");
    // Points and displacements show free points without a word.
    RadioOf(*child, QStringLiteral("Points (Grids)"))->click();
    RadioOf(*child, QStringLiteral("Displacements"))->click();
    EXPECT_EQ(m_Ui.Messages().size(), before + 1);
}

// Edge tracking switched on before a box is drawn says what it needs; once a
// box is dragged across the specimen the widths show and the words go.
TEST_F(RecordedTestRoadsTest, RecordedTestsEdgeTrackingWithNothingToMeasureSaysWhy)
{
    CChildFrame* child = Open();
    ASSERT_NE(child, nullptr);
    CQuenmarkView& view = *child->View();
    view.setCurrentWidget(view.Image());
    view.Image()->TrackingTabs()->setCurrentIndex(1);
    QApplication::processEvents();
    EdgeTrackingTab& page = view.Image()->TrackingTabs()->GetEdgeTrackingTab();
    page.EnableBox()->click();
    ASSERT_TRUE(page.EnableBox()->isChecked());
    EXPECT_TRUE(page.NothingMeasuredLabel()->isVisible());
    EXPECT_EQ(
        page.NothingMeasuredLabel()->text().toStdString(),
        "Nothing to measure: drag a box at least 20 pixels on a side across the specimen's edges on the "
        "image.");
    EXPECT_EQ(page.Grid()->GetRowCount(), 1); // the heading only
}

// The time the Data tab shows: the slider's, the graph's marker and the
// current-point table's, read back after each change that replots.
struct ShownTime
{
    int slider = 0;
    bool marker = false;
    std::string table;
};

ShownTime TimeShownBy(CDataView& data)
{
    ShownTime shown;
    shown.slider = data.Slider()->value();
    const CChartCtrlV2& chart = *data.Graph(0)->Chart();
    shown.marker = chart.m_ShowMarker;
    shown.table = PointValue(data, "Time (S)");
    return shown;
}

// A test opens with its Data tab at the slider's start: the current-point
// table shows the first row's values and the graph marks it, rather than a
// table of blanks beside a slider at 0 s.
TEST_F(RecordedTestRoadsTest, RecordedTestsDataTabOpensShowingTheSlidersTime)
{
    CChildFrame* child = Open();
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    const ShownTime shown = TimeShownBy(data);
    EXPECT_EQ(shown.slider, data.Slider()->minimum());
    EXPECT_EQ(shown.table, "0.00");
    EXPECT_EQ(PointValue(data, "X Force (mN)"), "8.100");
    EXPECT_EQ(PointValue(data, "Y Size (µm)"), "5000.00");
    EXPECT_TRUE(shown.marker);
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, child->Document().Test().GetDataTable(), 0));
}

TEST_F(RecordedTestRoadsTest, RecordedTestsSliderMarkerAndTableKeepOneTimeThroughAReplot)
{
    CChildFrame* child = Open();
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    data.Slider()->setValue(30000);
    const ShownTime before = TimeShownBy(data);
    ASSERT_EQ(before.table, "3.000");
    ASSERT_TRUE(before.marker);
    const DataTable& table = child->Document().Test().GetDataTable();
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3));

    // Chart Filters > Add Row, and a change of the graph's channel.
    data.Button(QStringLiteral("Add Row"))->click();
    ShownTime after = TimeShownBy(data);
    EXPECT_EQ(after.slider, 30000);
    EXPECT_TRUE(after.marker);
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3));
    EXPECT_EQ(after.table, "3.000");
    data.Graph(0)->SelectYAxisName(data.Graph(0)->GetXAxisName());
    data.OnAxisSelChange();
    after = TimeShownBy(data);
    EXPECT_EQ(after.slider, 30000);
    EXPECT_TRUE(after.marker);
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3));
    EXPECT_EQ(after.table, "3.000");
}

// Every graph's marker stands on the slider's row, in X and in Y, through
// what changes the Data tab around it: the test's opening, Graph Arrangement
// > four graphs, another channel, Specimen Dimensions > OK (the graph then
// shows the derived channels anew and its selectors still name them) and a
// resize of the window.
TEST_F(RecordedTestRoadsTest, RecordedTestsMarkersStandOnTheSlidersRowThroughEveryChange)
{
    Frame().resize(1920, 1080);
    CChildFrame* child = Open();
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    const DataTable& table = child->Document().Test().GetDataTable();
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 0)) << "at open";
    data.Slider()->setValue(30000);
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3)) << "slider";

    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<DataLayoutDlg*>(QApplication::activeModalWidget()))
            dialog->Button(4)->click();
    });
    data.Button(QStringLiteral("Graph\n Arrangement"))->click();
    QApplication::processEvents();
    ASSERT_EQ(data.GetGraphCount(), 4);
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3)) << "four graphs";

    TestDataGraph& second = *data.Graph(1);
    second.YSelector()->setCurrentIndex((second.YSelector()->currentIndex() + 1) %
                                        second.YSelector()->count());
    emit second.YSelector()->activated(second.YSelector()->currentIndex());
    QApplication::processEvents();
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3)) << "another channel";

    // Stress against strain, then the specimen's dimensions changed: the
    // derived channels' values change with them.
    const auto dimension = [&](const QString& width) {
        QTimer::singleShot(0, [width] {
            auto* dialog = qobject_cast<SpecimenDimensionDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            SpecimenDimensionsFields& fields = *dialog->Fields();
            fields.ShapeList()->setCurrentText(QStringLiteral("Rectangular"));
            emit fields.ShapeList()->activated(fields.ShapeList()->currentIndex());
            fields.FirstSizeEdit()->setText(width);
            fields.ThicknessEdit()->setText(QStringLiteral("500"));
            fields.GaugeLengthEdit()->setText(QStringLiteral("5000"));
            dialog->accept();
        });
        data.Button(QStringLiteral("Specimen \nDimensions"))->click();
        QApplication::processEvents();
    };
    dimension(QStringLiteral("5000"));
    TestDataGraph& first = *data.Graph(0);
    first.SelectXAxisName("X Strain ");
    first.SelectYAxisName("X Stress (MPa)");
    emit first.XSelector()->activated(first.XSelector()->currentIndex());
    QApplication::processEvents();
    ASSERT_EQ(first.GetYAxisName(), "X Stress (MPa)");
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3)) << "stress and strain";
    dimension(QStringLiteral("2500"));
    EXPECT_EQ(first.GetXAxisName(), "X Strain ");
    EXPECT_EQ(first.GetYAxisName(), "X Stress (MPa)");
    EXPECT_EQ(first.GetTitle(), "X Stress (MPa) vs. X Strain ");
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3)) << "dimensions";

    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        Frame().resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, table, 3)) << "resized to " << size.width();
    }
}

// Graph Scaling refuses a minimum above its maximum with the reason and
// stays open; the range taken moves the marker with the axis, at the time
// the slider and the current-point table show.
TEST_F(RecordedTestRoadsTest, RecordedTestsGraphScalingRefusesAReversedRangeAndTheMarkerFollowsTheAxis)
{
    CChildFrame* child = Open();
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    TestDataGraph& graph = *data.Graph(0);
    data.Slider()->setValue(30000);
    const size_t before = m_Ui.Messages().size();
    bool refusedAndOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ManualScalingDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->m_AutoscaleX->setChecked(false);
        dialog->m_XMin->setText(QStringLiteral("10"));
        dialog->m_XMax->setText(QStringLiteral("2"));
        dialog->accept();
        refusedAndOpen = dialog->isVisible();
        dialog->m_XMin->setText(QStringLiteral("2"));
        dialog->m_XMax->setText(QStringLiteral("10"));
        dialog->accept();
    });
    graph.ScalingButton()->click();
    EXPECT_TRUE(refusedAndOpen);
    ASSERT_EQ(m_Ui.Messages().size(), before + 1);
    EXPECT_EQ(m_Ui.Messages().back().request.text, "Error: X Minimum must be below X Maximum");
    EXPECT_EQ(graph.Chart()->GetBottomAxis()->GetMin(), 2);
    EXPECT_EQ(graph.Chart()->GetBottomAxis()->GetMax(), 10);
    const ShownTime shown = TimeShownBy(data);
    EXPECT_EQ(shown.slider, 30000);
    EXPECT_EQ(shown.table, "3.000");
    EXPECT_TRUE(shown.marker);
    EXPECT_TRUE(test::MarkersStandOnTheRowAt(data, child->Document().Test().GetDataTable(), 3));
}

// A point export cancelled while its file is still being written (to a slow
// disk: a pipe stands in for the file it writes, and the writer waits while
// the pipe is full) leaves no file of its own, even though the writing goes
// on to its end after the person has control back: an earlier file of that
// name stays as it was, and nothing is left beside it.
TEST_F(RecordedTestRoadsTest, RecordedTestsPointExportCancelledWhileItsFileIsWrittenKeepsTheEarlierFile)
{
    CChildFrame* child = Open();
    ASSERT_NE(child, nullptr);
    CQuenmarkDoc& document = child->Document();
    child->View()->Image()->SelectImageInTree(1);
    // Points enough that the file cannot all go into the pipe at once.
    document.GetStructure().BuildGrid(30, 30, 240, 180, 1040, 780);
    Frame().ShowExportPointsDlg(document);
    auto* dialog = qobject_cast<review::CExportPointsDlg*>(Frame().Tools().Window(ToolSlot::ExportPoints));
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->Images()->Names().empty());
    const fs::path output = dialog->Output()->Path();
    std::ofstream(output) << "earlier";
    const fs::path partial = orbisk::PartialFilePath(output);
    ASSERT_EQ(::mkfifo(partial.c_str(), 0600), 0);
    const int pipe = ::open(partial.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    ASSERT_GE(::fcntl(pipe, F_SETPIPE_SZ, 4096), 0);

    dialog->accept();
    // Once the first bytes are in the pipe the file is being written, and it
    // cannot be complete before the test has read them all.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            int waiting = 0;
            return ::ioctl(pipe, FIONREAD, &waiting) == 0 && waiting > 0;
        },
        window_checks::kLongestWaitMs));
    controls::CProgressWnd* progress = test::ShownProgressWindow();
    ASSERT_NE(progress, nullptr);
    QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().isEnabled(); }, window_checks::kLongestWaitMs));
    // The writing goes on to its end.
    std::array<char, 4096> bytes;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            ssize_t read = 0;
            while ((read = ::read(pipe, bytes.data(), bytes.size())) > 0) {
            }
            return read == 0;
        },
        window_checks::kLongestWaitMs));
    ::close(pipe);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !m_Program->Runner().IsBusy(); }, window_checks::kLongestWaitMs));

    ASSERT_TRUE(fs::is_regular_file(output));
    std::ifstream kept(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier");
    EXPECT_FALSE(fs::exists(fs::symlink_status(partial)));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_Ui.Messages().empty()) << m_Ui.Messages()[0].request.text;
}

} // namespace
} // namespace quenmark
