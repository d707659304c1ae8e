// The control program's windows on the emulated second-generation controller,
// offscreen, as a person uses them: a test opened from a shipped template,
// its stage view and set editors, its menus.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/tour/brascot_session.h"
#include "brascot/ui/control_panel.h"
#include "brascot/ui/emulated_program_fixture.h"
#include "brascot/ui/hardware_settings_sheet.h"
#include "brascot/ui/image_scale_calibration_dlg.h"
#include "brascot/ui/load_cell_spring_dlg.h"
#include "brascot/ui/load_cell_weight_dlg.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/modeless_tools.h"
#include "brascot/ui/set_param_edit_dlg.h"
#include "brascot/ui/stage_view.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "collections/display.h"
#include "controls/report_ctrl.h"
#include "devices/controller_system.h"
#include "platform/ui_service.h"
#include "testing/test_files.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brascot {
namespace {

namespace fs = std::filesystem;

QPushButton* ButtonOf(QWidget& window, const QString& text)
{
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

class Gen2ProgramTest : public Gen2ProgramUiTest
{
protected:
    // The stage view of the open test once its set editors can run.
    CStageView* EditableStage()
    {
        CStageView* stage = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                stage = m_Frame->findChild<CStageView*>();
                return stage != nullptr && ButtonOf(*stage, QStringLiteral("Edit Set"))->isEnabled();
            },
            30000);
        return ready ? stage : nullptr;
    }
};

TEST_F(Gen2ProgramTest, TheSetEditorOffersALowerCameraResolutionThroughTheHardwareSheet)
{
    ASSERT_TRUE(Start());
    CBrascotDoc* document = OpenFromTemplate("Cam1", m_Templates / "Demo.tmt");
    ASSERT_NE(document, nullptr);
    CStageView* stage = EditableStage();
    ASSERT_NE(stage, nullptr);

    // The set editor of the stage view's first set asks, as it does for 25 Hz
    // images from a camera slower than 150 frames a second (the simulated
    // camera's 15 do not offer 25 Hz): "Reduce Camera Resolution" shows the
    // test's hardware sheet, here cancelled, and the editor stays open.
    orbisk::HeadlessUiService& ui = m_Brascot.ui;
    ui.QueueAnswer(orbisk::IDNO); // Reduce Camera Resolution
    bool offered = false;
    int keptOpen = -1;
    int sheets = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* sheet = qobject_cast<CHardwareSettingsSheet*>(modal)) {
            ++sheets;
            sheet->reject();
        } else if (auto* editor = qobject_cast<CSetParamEditDlg*>(modal); editor != nullptr && keptOpen < 0) {
            offered = editor->Model().CanOpenHardwareSettings();
            keptOpen = 0;
            // Later: the sheet this opens is modal too.
            QTimer::singleShot(0, editor, [editor, &keptOpen] {
                keptOpen = editor->Model().AskCameraRate(8);
                editor->reject();
            });
        }
    });
    user.start(20);
    controls::CReportCtrl& list = stage->List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualRect(list.model()->index(0, 0)).center());
    ButtonOf(*stage, QStringLiteral("Edit Set"))->click();
    user.stop();

    EXPECT_TRUE(offered);
    EXPECT_EQ(keptOpen, 1);
    EXPECT_EQ(sheets, 1);
    const std::vector<orbisk::MessageBoxRequest> asked = ui.Questions();
    ASSERT_FALSE(asked.empty());
    const orbisk::MessageBoxRequest& question = asked.back();
    EXPECT_EQ(question.text.rfind("Warning:\nAt this camera resolution (640x480)", 0), 0u) << question.text;
    ASSERT_GT(question.replacementTexts.size(), 17u);
    EXPECT_EQ(question.replacementTexts[17], "Apply Anyway");
    EXPECT_EQ(question.replacementTexts[9], "Reduce Camera Resolution");
    EXPECT_EQ(question.replacementTexts[1], "Reduce Image Output Frequency");
}

TEST_F(Gen2ProgramTest, TheFactoryCommandsOpenWhatThisMachineHasBehindFactoryAccess)
{
    ASSERT_TRUE(Start());
    CBrascotDoc* document = OpenFromTemplate("Factory1", m_Templates / "Demo.tmt");
    ASSERT_NE(document, nullptr);
    const int factory[] = {ID_SROM_PROGRAM, ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT,
                           ID_FACTORY_SYSTEM_COMPENSATION};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_Frame->RefreshCommands();
            return std::all_of(std::begin(factory), std::end(factory),
                               [&](int id) { return m_Frame->Action(id)->isEnabled(); });
        },
        30000));
    // Granted: the planar biaxial machine has its memory programmer and its
    // free-weight calibration, each closed again here, but no factory
    // stiffness compensation.
    m_Brascot.app.SetFactoryAccess(1);
    std::vector<std::string> opened;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened.push_back(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    user.start(20);
    for (int id : factory)
        m_Frame->RunCommand(id);
    user.stop();
    EXPECT_EQ(opened, (std::vector<std::string>{"brascot::CSROMProgramDlg",
                                                "brascot::CLoadCellCalibrationWeightDlg"}));
    ASSERT_FALSE(m_Brascot.ui.Questions().empty());
    EXPECT_EQ(m_Brascot.ui.Questions().back().text, "Operation is not supported with this hardware version");
}

TEST_F(Gen2ProgramTest, ALoadCellChangedSinceTheLastTestOpensTheMachinesCalibrationAtConnection)
{
    ASSERT_TRUE(Start());
    // The controller finds a load cell of another serial number than the one
    // it stored, the operator chooses to calibrate, and the set-up waits for
    // the machine's calibration dialog: the planar biaxial product calibrates
    // against a spring (cancelled here), the others with free weights, where
    // the present factor is kept.
    const std::pair<int32_t, std::string> cases[] = {
        {orbisk::kSystemPryllox, "brascot::CLoadCellCalibrationDlg"},
        {orbisk::kSystemDravix, "brascot::CLoadCellCalibrationWeightDlg"},
    };
    int32_t serial = 7001;
    for (const auto& [system, dialog] : cases) {
        SCOPED_TRACE(dialog);
        Machine([&, system = system](emulators::Gen2State& s) {
            s.config[4] = system;
            s.loadCells[0].serialNumber = serial++;
            s.loadCells[0].storedSerial = 0;
        });
        m_Brascot.ui.QueueAnswer(orbisk::IDNO);      // the Demo's set in %, which this machine has not
        m_Brascot.ui.QueueAnswer(orbisk::IDCUSTOM1); // "Check Calibration"
        std::vector<std::string> opened;
        QWidget* answered = nullptr; // a dialog is answered once, however long it takes to close
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == answered)
                return;
            answered = modal;
            if (auto* spring = qobject_cast<CLoadCellCalibrationDlg*>(modal)) {
                opened.push_back(spring->metaObject()->className());
                spring->reject();
            } else if (auto* weights = qobject_cast<CLoadCellCalibrationWeightDlg*>(modal)) {
                opened.push_back(weights->metaObject()->className());
                weights->Button(QStringLiteral("Continue with Current Calibration"))->click();
            }
        });
        user.start(20);
        CBrascotDoc* document = OpenFromTemplate("Cell" + std::to_string(serial), m_Templates / "Demo.tmt");
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !opened.empty() && !QApplication::activeModalWidget(); }, 30000));
        user.stop();
        EXPECT_EQ(opened, std::vector<std::string>{dialog});
        const std::vector<orbisk::MessageBoxRequest> asked = m_Brascot.ui.Questions();
        const auto wasAsked = [&](const std::string& text) {
            return std::any_of(asked.begin(), asked.end(),
                               [&](const orbisk::MessageBoxRequest& q) { return q.text == text; });
        };
        EXPECT_TRUE(wasAsked("A change of Load Cell has been detected."));
        EXPECT_EQ(wasAsked("Load Cell Calibration Successfully Completed.\n"),
                  system != orbisk::kSystemPryllox);
        ASSERT_TRUE(m_Brascot.CloseAll());
    }
}

// Where each test window stands in the main window.
std::vector<QRect> TestWindowPlaces(CMainFrame& frame)
{
    std::vector<QRect> places;
    for (const QMdiSubWindow* window : frame.MdiArea()->subWindowList())
        places.push_back(window->geometry());
    return places;
}

// The main window resized again and again while a test's machine connects
// slowly (each reply late), as a person drags its edge: the windows are laid
// out meanwhile without reading the controller the connect is filling in, and
// once connected the test's windows stand where a resize with the test open
// puts them, its control panel laid out for the machine as connected.
TEST_F(Gen2ProgramTest, TheMainWindowResizedWhileTheMachineConnectsLaysTheTestOutForTheConnectedMachine)
{
    Machine([](emulators::Gen2State& state) {
        state.config[4] = orbisk::kSystemDravix;
        state.AddLoadCellAxes(2);
        state.axes[0].name = "Stretch";
        state.axes[1].name = "Shear";
    });
    ASSERT_TRUE(Start());
    m_Frame->showNormal();
    const QSize sizes[] = {QSize(1300, 740), QSize(1180, 660)};
    m_Frame->resize(sizes[0]);
    m_Machine.Emulator().SetReplyDelayMs(10);
    int resizes = 0;
    QTimer dragging;
    QObject::connect(&dragging, &QTimer::timeout, [&] { m_Frame->resize(sizes[++resizes % 2]); });
    dragging.start(2);
    CBrascotDoc* document = OpenFromTemplate("Resized1", m_Templates / "Demo.tmt");
    dragging.stop();
    m_Machine.Emulator().SetReplyDelayMs(0);
    ASSERT_NE(document, nullptr);
    EXPECT_GT(resizes, 10);
    ASSERT_NE(EditableStage(), nullptr);
    // The camera's picture lays the windows out again when it comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LiveViewsShown(*m_Frame); }, 30000));
    m_Frame->resize(sizes[0]);
    QApplication::processEvents();
    const std::vector<QRect> opened = TestWindowPlaces(*m_Frame);
    const auto* panel = m_Frame->findChild<CControlPanel*>();
    ASSERT_NE(panel, nullptr);
    // The two-axis panel names its rows after the connected machine's axes.
    const std::vector<JogRowTitle>& titles = panel->Layout().titles;
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].text, "Stretch");
    EXPECT_EQ(titles[1].text, "Shear");

    // Resized once more with the test open, and back.
    m_Frame->resize(sizes[1]);
    QApplication::processEvents();
    m_Frame->resize(sizes[0]);
    QApplication::processEvents();
    EXPECT_EQ(TestWindowPlaces(*m_Frame), opened);
}

TEST_F(Gen2ProgramTest, TheDemoSetInPercentRunsInMillimetresOnlyWhenTheOperatorKeepsIt)
{
    // The emulated controller's axes offer um and mm but no %: the Demo's
    // stretch of 10 % of the specimen would run as 10 mm.
    ASSERT_TRUE(Start());
    const std::pair<std::optional<int>, QString> cases[] = {
        {orbisk::IDYES, QStringLiteral("Ramp 10.0 (mm)")}, {std::nullopt, QStringLiteral("Ramp 0.000 (mm)")}};
    int test = 0;
    for (const auto& [answer, shown] : cases) {
        SCOPED_TRACE(shown.toStdString());
        if (answer)
            m_Brascot.ui.QueueAnswer(*answer);
        const size_t before = m_Brascot.ui.Questions().size();
        CBrascotDoc* document = OpenFromTemplate("Units" + std::to_string(++test), m_Templates / "Demo.tmt");
        ASSERT_NE(document, nullptr);
        CStageView* stage = EditableStage();
        ASSERT_NE(stage, nullptr);
        const std::vector<orbisk::MessageBoxRequest> asked = m_Brascot.ui.Questions();
        ASSERT_GT(asked.size(), before);
        EXPECT_NE(asked[before].text.find("\n\nData1: 10 % becomes 10 mm\n\n"), std::string::npos)
            << asked[before].text;
        const QAbstractItemModel& rows = *stage->List().model();
        EXPECT_EQ(rows.data(rows.index(0, 1)).toString(), shown);
        ASSERT_TRUE(m_Brascot.CloseAll());
    }
}

TEST_F(Gen2ProgramTest, TheLiveWindowsArrowsFollowTheCameraOrientationOfTheHardwareSheet)
{
    // A machine other than the planar biaxial product: the selection
    // rectangle shows arrows along the primary axis, horizontal as the
    // camera is mounted by default.
    Machine([](emulators::Gen2State& s) { s.config[4] = orbisk::kSystemDravix; });
    ASSERT_TRUE(Start());
    CBrascotDoc* document = OpenFromTemplate("Arrows1", m_Templates / "Demo.tmt");
    ASSERT_NE(document, nullptr);
    auto& biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial&>(*document->GetCollection());
    orbisk::Display* live = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_Frame->RefreshCommands();
            live = biaxial.FirstLiveWindow();
            return live != nullptr && live->Overlay().m_ResizeRect.m_Mode == 1 &&
                   m_Frame->Action(ID_HARDWARE_SETTINGS)->isEnabled();
        },
        30000));

    // The operator tells the hardware sheet that the camera is mounted so
    // that the primary axis moves vertically.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* sheet = qobject_cast<CHardwareSettingsSheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr)
            return;
        user.stop();
        for (int tab = 0; tab < sheet->Tabs()->count(); ++tab)
            if (sheet->Tabs()->tabText(tab) == "Camera")
                sheet->Tabs()->setCurrentIndex(tab);
        for (QRadioButton* button : sheet->findChildren<QRadioButton*>())
            if (button->text() == "Vertical")
                button->click();
        sheet->accept();
    });
    user.start(20);
    m_Frame->RunCommand(ID_HARDWARE_SETTINGS);
    user.stop();
    EXPECT_EQ(biaxial.m_CameraOrientation, 1);
    EXPECT_EQ(live->Overlay().m_ResizeRect.m_Mode, 2);
}

// The analysis program stores another image scale in the test's log while
// "Image Scale Calibration" is open here: Apply asks before it replaces it. No
// stores nothing, in the controller or the log, and the tool stays open; Yes
// stores the scale in both, and a later Apply replaces its own scale without
// a question.
TEST_F(Gen2ProgramTest,
       AnImageScaleSavedElsewhereWhileTheCalibrationIsOpenIsReplacedOnlyWhenTheOperatorSaysSo)
{
    ASSERT_TRUE(Start());
    CBrascotDoc* document = OpenFromTemplate("Scale1", m_Templates / "Demo.tmt");
    ASSERT_NE(document, nullptr);
    auto& biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial&>(*document->GetCollection());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_Frame->RefreshCommands();
            return biaxial.FirstLiveWindow() != nullptr &&
                   m_Frame->Action(ID_IMAGE_SCALE_CALIBRATION)->isEnabled();
        },
        30000));
    const fs::path log = document->LogFilePath("_ImageScale.log");
    std::ofstream(log, std::ios::binary) << "0.25";
    m_Frame->RunCommand(ID_IMAGE_SCALE_CALIBRATION);
    auto* tool =
        qobject_cast<CImageScaleCalibrationDlg*>(m_Frame->Tools().Window(Tool::ImageScaleCalibration));
    ASSERT_NE(tool, nullptr);
    const auto storedInTheController = [this] {
        float scale = 0.0f;
        Machine([&](emulators::Gen2State& s) { scale = s.eepromFloats[4874]; });
        return scale;
    };
    const float before = storedInTheController();
    orbisk::HeadlessUiService& ui = m_Brascot.ui;
    const size_t told = ui.Questions().size();

    std::ofstream(log, std::ios::binary | std::ios::trunc) << "2.5";
    // The cross-hairs stand 200 pixels apart: 0.5 mm is 0.4 pixels per um.
    tool->Distance()->setText(QStringLiteral("0.5"));
    ui.QueueAnswer(orbisk::IDNO);
    tool->ApplyButton()->click();
    const std::vector<orbisk::MessageBoxRequest> asked = ui.Questions();
    ASSERT_EQ(asked.size(), told + 1);
    EXPECT_EQ(asked.back().text, "The image scale of this test was changed elsewhere while this window was "
                                 "open.\n\nReplace it with the scale here?");
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "2.5");
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(tool->ApplyButton()->isEnabled());
    EXPECT_EQ(storedInTheController(), before);

    ui.QueueAnswer(orbisk::IDYES);
    tool->ApplyButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool->Status()->text() == "Success."; }, 30000));
    EXPECT_EQ(ui.Questions().size(), told + 2);
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "0.4");
    EXPECT_EQ(storedInTheController(), 0.4f);

    tool->Distance()->setText(QStringLiteral("0.25"));
    tool->ApplyButton()->click();
    EXPECT_FALSE(tool->ApplyButton()->isEnabled()); // storing
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool->ApplyButton()->isEnabled(); }, 30000));
    EXPECT_EQ(tool->Status()->text(), "Success.");
    EXPECT_EQ(ui.Questions().size(), told + 2);
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "0.8");
}

} // namespace
} // namespace brascot

namespace brascot {
namespace {

// What the machine's samples say of its bath, and what the panel and Execute make of it.
struct BathCase
{
    const char* name;
    bool sensor; // the samples carry a temperature
    int32_t hundredths;
    const char* shown;
    bool warns;
};

void PrintTo(const BathCase& bath, std::ostream* out)
{
    *out << bath.name;
}

class TemperatureWarningUiTest : public Gen2ProgramUiTest, public ::testing::WithParamInterface<BathCase>
{
};

TEST_P(TemperatureWarningUiTest, ExecuteWarnsOnlyOfABathOffItsSetPoint)
{
    const BathCase& bath = GetParam();
    Machine([&bath](emulators::Gen2State& s) {
        s.config[4] = orbisk::kSystemDravix;
        s.indexedConfig[{60, 0}] = bath.sensor ? 1 : 0;
        s.temperatureHundredths = bath.hundredths;
    });
    ASSERT_TRUE(Start());
    CBrascotDoc* document = OpenFromTemplate("Bath1", m_Templates / "Demo.tmt");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetController()->m_TemperatureSetPoint, 37.0);
    const QLineEdit* field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto* panel = m_Frame->findChild<CControlPanel*>();
            field = panel ? panel->ReadoutField(PanelField::Temperature) : nullptr;
            return field && field->text() == QLatin1String(bath.shown);
        },
        30000))
        << (field ? field->text().toStdString() : "no field");
    // What Execute asks about before a run.
    EXPECT_EQ(document->m_bTemperatureOutOfTolerance, bath.warns);
}

INSTANTIATE_TEST_SUITE_P(Baths, TemperatureWarningUiTest,
                         ::testing::Values(BathCase{"NoSensor", false, 3700, "NC", false},
                                           BathCase{"AtTheSetPoint", true, 3700, "37.0", false},
                                           BathCase{"NotYetWarm", true, 3300, "33.0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace brascot
