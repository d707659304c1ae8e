#include "brascot/tour/brascot_tour.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/brascot_review.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/machine_commands.h"
#include "brascot/core/review_openings.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/control_panel.h"
#include "brascot/ui/hardware_settings_sheet.h"
#include "brascot/ui/main_frame.h"
#include "collections/collect_veltrane_biaxial.h"
#include "controls/chart_ctrl.h"
#include "orbisk-qt/picture_widget.h"
#include "review/ui/create_grid_dlg.h"
#include "review/ui/tree_image_view.h"

#include "controls/report_ctrl.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace brascot {
namespace {

namespace fs = std::filesystem;
using window_checks::FrameStop;
using window_checks::ModalStop;
using window_checks::TourStop;

// The most pages a machine's hardware settings have.
constexpr int kMostHardwarePages = 12;

// Runs a command of the frame as its menu item does, while it is offered.
std::function<void()> Command(CMainFrame& frame, int id)
{
    return [&frame, id] {
        frame.RefreshCommands();
        if (QAction* action = frame.Action(id); action && action->isEnabled())
            frame.RunCommand(id);
    };
}

// Runs a machine command of the live test once the test is back under manual
// control: the test's thread takes the commands away while a dialog before
// this one had the machine, and gives them back a moment after it closed.
std::function<void()> MachineCommand(CMainFrame& frame, int id)
{
    return [&frame, id] {
        const auto manual = [&frame] {
            const std::vector<CBrascotDoc*> documents = frame.App().Documents();
            return documents.size() == 1 && documents[0]->m_bExecuteEnabled &&
                   documents[0]->m_bResetEnabled && documents[0]->m_bPositionCalEnabled;
        };
        window_checks::WaitUntil(manual);
        Command(frame, id)();
    };
}

// A machine command that runs only where it opens its dialog: elsewhere it
// may move the machine instead (move to size on the planar biaxial and
// uniaxial products goes to the stage view's sizes).
std::function<void()> MachineDialogCommand(CMainFrame& frame, int id)
{
    return [&frame, id, command = MachineCommand(frame, id)] {
        const std::vector<CBrascotDoc*> documents = frame.App().Documents();
        if (documents.size() == 1 && MachineDialogFor(id, MachineFacts::Of(*documents[0])))
            command();
    };
}

// Execute where `asks` tells that it stops at a question before the run
// starts, a question the tour answers No: elsewhere it would start the run.
std::function<void()> ExecuteAsking(CMainFrame& frame, std::function<bool(CBrascotDoc&)> asks)
{
    return [&frame, asks = std::move(asks), execute = MachineCommand(frame, ID_EXECUTE)] {
        const std::vector<CBrascotDoc*> documents = frame.App().Documents();
        if (documents.size() == 1 && asks(*documents[0]))
            execute();
    };
}

// The live test's protocol follows the strain the images measure, with the
// camera that takes for it: Execute sets the markers up first.
bool SetsUpStrainControl(CBrascotDoc& document)
{
    const auto* biaxial = dynamic_cast<const orbisk::CollectVeltraneBiaxial*>(document.GetCollection());
    return biaxial && biaxial->UsesStrainFromImageControl(biaxial->m_Protocol) &&
           biaxial->HasScientificCamera();
}

// A machine command the first generation offers only once a run has ended
// (System Calibration): where it opens its dialog, a run is executed and
// stopped first, as a person does before it.
std::function<void()> AfterAStoppedRun(CMainFrame& frame, int id)
{
    return [&frame, id, execute = MachineCommand(frame, ID_EXECUTE)] {
        const std::vector<CBrascotDoc*> documents = frame.App().Documents();
        if (documents.size() != 1 || !MachineDialogFor(id, MachineFacts::Of(*documents[0])))
            return;
        const CBrascotDoc& document = *documents[0];
        // A run the tour stopped before (test-running) serves.
        if (!document.m_bSystemCalEnabled) {
            execute();
            if (!window_checks::WaitUntil([&document] { return document.m_bStopEnabled; }))
                return;
            Command(frame, ID_STOP)();
        }
        // The report of the stopped run is answered OK: the machine stays under manual control.
        if (window_checks::WaitUntil([&document] { return document.m_bSystemCalEnabled; }))
            Command(frame, id)();
    };
}

// The control panel has shown the machine's temperature, and so the test
// knows whether it is off its set point.
bool TemperatureShown(const CMainFrame& frame)
{
    const auto* panel = frame.findChild<CControlPanel*>();
    const QLineEdit* field = panel ? panel->ReadoutField(PanelField::Temperature) : nullptr;
    return field && !field->text().isEmpty();
}

// A stop that opens one of the frame's tool windows beside the test.
TourStop ToolStop(CMainFrame& frame, const QString& name, const char* shows, std::function<void()> open,
                  Tool tool)
{
    return window_checks::ToolStop(name, {shows}, std::move(open),
                                   [&frame, tool] { return frame.Tools().Window(tool); });
}

// Whether the program holds one document, opened as `mode` (its m_nOpenMode).
bool OneDocumentOpenAs(const CMainFrame& frame, int mode)
{
    const std::vector<CBrascotDoc*> documents = frame.App().Documents();
    return documents.size() == 1 && documents[0]->m_nOpenMode == mode;
}

// CBrascotDoc's open modes.
constexpr int kLiveTest = 0;
constexpr int kProtocolReview = 1;
constexpr int kImageReview = 2;

// A file name's stem for a test window's view: its class without the namespace.
QString ViewName(const QWidget& view)
{
    QString name = QString::fromLatin1(view.metaObject()->className()).section(QStringLiteral("::"), -1);
    if (name.startsWith(QLatin1Char('C')) && name.size() > 1 && name[1].isUpper())
        name.remove(0, 1);
    return name.toLower();
}

// Whether the live test's charts have drawn points of its run.
bool ChartsDrawRun(const CMainFrame& frame)
{
    for (controls::CChartCtrl* chart : frame.findChildren<controls::CChartCtrl*>()) {
        for (const auto& series : chart->Model().Series())
            if (series->GetCount() > 1 || series->IsWrapped())
                return true;
    }
    return false;
}

// The live test's run, as Execute starts it: the test's windows while it
// runs, once its charts draw; then it is stopped, its report answered OK, and
// the machine is back under manual control.
TourStop RunningTestStop(CMainFrame& frame)
{
    const auto running = [&frame] {
        const std::vector<CBrascotDoc*> documents = frame.App().Documents();
        return documents.size() == 1 && documents[0]->m_bStopEnabled;
    };
    return FrameStop(
        frame, QStringLiteral("test-running"),
        [&frame, running] {
            // Once Execute is offered: a micro rig has no reset or position
            // calibration whose return would tell that the machine is idle.
            const auto offered = [&frame] {
                const std::vector<CBrascotDoc*> documents = frame.App().Documents();
                return documents.size() == 1 && documents[0]->m_bExecuteEnabled;
            };
            window_checks::WaitUntil(offered);
            // Where Execute first asks (strain control's set-up, a bath off its
            // temperature), its own stops look at the question: no run here.
            const std::vector<CBrascotDoc*> documents = frame.App().Documents();
            if (documents.size() != 1 || SetsUpStrainControl(*documents[0]) ||
                documents[0]->m_bTemperatureOutOfTolerance)
                return;
            Command(frame, ID_EXECUTE)();
            window_checks::WaitUntil([&] { return running() && ChartsDrawRun(frame); });
        },
        running,
        [&frame](QWidget&) {
            Command(frame, ID_STOP)();
            window_checks::WaitUntil([&frame] {
                const std::vector<CBrascotDoc*> documents = frame.App().Documents();
                return documents.size() == 1 && documents[0]->m_bCollectNewEnabled &&
                       documents[0]->m_bResetEnabled && !documents[0]->m_bStopEnabled;
            });
        });
}

// The main window made as small as it lets itself be: the test's windows laid
// out again in the least area; then the window goes back to its size.
TourStop ResizedTestStop(CMainFrame& frame)
{
    auto opened = std::make_shared<QRect>();
    return FrameStop(
        frame, QStringLiteral("test-resized"),
        [&frame, opened] {
            *opened = frame.geometry();
            frame.resize(1, 1);
        },
        // Where the window opens at its least size already, that size.
        [&frame] { return OneDocumentOpenAs(frame, kLiveTest) && frame.size() == frame.minimumSize(); },
        [&frame, opened](QWidget&) { frame.setGeometry(*opened); });
}

// The live test's windows as the main window opened.
TourStop OpenedTestStop(CMainFrame& frame)
{
    return FrameStop(
        frame, QStringLiteral("test"), [] {}, [&frame] { return OneDocumentOpenAs(frame, kLiveTest); });
}

} // namespace

std::vector<TourStop> BrascotTestWindowStops(CMainFrame& frame)
{
    return {OpenedTestStop(frame), RunningTestStop(frame), ResizedTestStop(frame)};
}

namespace {

void AddTestStops(CMainFrame& frame, std::vector<TourStop>& stops)
{
    // The run comes after the questions Execute asks: a stopped run ends the
    // test's Execute, and the machine dialogs wait for it.
    stops.push_back(OpenedTestStop(frame));
    stops.push_back(ResizedTestStop(frame));
    // Each of the test's windows alone, as the layout placed it.
    int index = 0;
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (!child || !child->View() || child->size().isEmpty())
            continue;
        const QString name = QStringLiteral("test-%1-%2").arg(++index).arg(ViewName(*child->View()));
        QPointer<QMdiSubWindow> shown = window;
        stops.push_back({name,
                         [] {},
                         [shown] { return static_cast<QWidget*>(shown.data()); },
                         {},
                         {},
                         {"CChildFrame"},
                         {}});
    }
}

// The test's live video, among the test's windows.
QWidget* LiveVideo(const CMainFrame& frame)
{
    for (orbisk::PictureWidget* video : frame.findChildren<orbisk::PictureWidget*>())
        if (video->isVisible())
            return video;
    return nullptr;
}

QPushButton* ButtonIn(const QWidget& parent, const QString& text)
{
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The stage view's Edit Set on the protocol's first set, one inserted first
// where the protocol has none, as a person does: the set editor of the
// machine's kind.
void EditFirstSet(CMainFrame& frame)
{
    auto* stage = frame.findChild<QWidget*>(QStringLiteral("StageView"));
    auto* list = stage ? stage->findChild<controls::CReportCtrl*>() : nullptr;
    if (!list)
        return;
    if (list->model()->rowCount() == 0)
        if (QPushButton* insert = ButtonIn(*stage, QStringLiteral("Insert Below"));
            insert && insert->isEnabled())
            insert->click();
    list->selectRow(0);
    if (QPushButton* edit = ButtonIn(*stage, QStringLiteral("Edit Set")); edit && edit->isEnabled())
        edit->click();
}

// Notes a dialog of a class as it is shown, however briefly: sampling the
// active modal window misses a dialog that a busy computer shows and the
// tour closes between two samples.
class DialogShownWatch final : public QObject
{
public:
    explicit DialogShownWatch(const char* dialogClass) : m_DialogClass(dialogClass)
    {
        QApplication::instance()->installEventFilter(this);
    }

    // Once shown: until then, and once it has closed, false.
    bool Closed() const { return m_Appeared && (!m_Shown || !m_Shown->isVisible()); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType() && object->inherits(m_DialogClass)) {
            m_Shown = static_cast<QWidget*>(object);
            m_Appeared = true;
        }
        return false;
    }

private:
    const char* m_DialogClass;
    QPointer<QWidget> m_Shown;
    bool m_Appeared = false;
};

// Runs `command`, which a worker answers with a dialog of `dialogClass`
// later, and waits until that dialog has been shown and gone again.
void RunUntilDialogCloses(const std::function<void()>& command, const char* dialogClass)
{
    const DialogShownWatch watch(dialogClass);
    command();
    window_checks::WaitUntil([&watch] { return watch.Closed(); });
}

void AddSettingsStops(CMainFrame& frame, std::vector<TourStop>& stops)
{
    stops.push_back({QStringLiteral("test-video"),
                     [] {},
                     [&frame] { return LiveVideo(frame); },
                     {},
                     {},
                     {"PictureWidget"},
                     {}});
    stops.push_back(
        ModalStop(QStringLiteral("set-editor"),
                  {"CCycleParamEditorDlg", "CSetParamEdit1Axis", "CSetParamEdit2Axis", "CSetParamEdit3Axis"},
                  [&frame] { EditFirstSet(frame); }));
    for (int page = 0; page < kMostHardwarePages; ++page) {
        TourStop stop = ModalStop(QStringLiteral("hardware-%1").arg(page + 1), {"CHardwareSettingsSheet"},
                                  MachineCommand(frame, ID_HARDWARE_SETTINGS));
        stop.prepare = [page](QWidget& window) {
            auto* sheet = qobject_cast<CHardwareSettingsSheet*>(&window);
            if (!sheet || page >= sheet->Tabs()->count())
                return false;
            sheet->Tabs()->setCurrentIndex(page);
            return true;
        };
        stops.push_back(std::move(stop));
    }
    const struct
    {
        const char* name;
        int id;
        std::vector<const char*> shows; // one dialog class per kind of machine where they differ
        bool leftWithOk = false;        // its Cancel only stops a measurement
        bool mayMove = false;           // runs only where it opens its dialog
    } kDialogs[] = {
        {"graphs", ID_GRAPHS, {"CGraphSettingsDlg"}},
        {"data-output", ID_DATA_OUTPUT, {"CDataOutputSettingsDlg"}},
        {"motion-control", ID_MOTION_CONTROL, {"MotionControlSettingsDlg", "CAdvancedSettingsDlg"}},
        {"advanced", ID_ADVANCED, {"CAdvancedSettingsDlg", "AdvancedSettings2Dlg"}},
        {"range-limits", ID_RANGE_LIMITS, {"CRangeLimitSettingsDlg", "RangeLimitsAxesDlg"}},
        {"sign-convention", ID_SIGN_CONVENTION, {"SignConventionDlg", "CSylvaranMode"}},
        {"strain-from-image", ID_STRAIN_FROM_IMAGE, {"CStrainControlSettingsDlg"}},
        {"dimensions", ID_DIMENSIONS, {"SpecimenDimensionDlg"}},
        {"comments", ID_COMMENTS, {"CCommentsDlg"}},
        {"move-to-size", ID_MOVE_TO_SPECIFIED_SIZE, {"MoveToSizeDlg"}, false, true},
        {"move-to-load", ID_MOVE_TO_SPECIFIED_LOAD, {"CMoveToLoadDlg", "MoveToLoadDlg"}},
        {"zero-position-calibration", ID_ZERO_POSITION_CALIBRATION, {"CZeroPosCalibrateDlg"}},
        {"custom-position-calibration", ID_CUSTOM_POSITION_CALIBRATION, {"CustomPositionDlg"}},
        {"load-cell-calibration",
         ID_LOAD_CELL_CALIBRATION,
         {"CLoadCellCalibrationDlg", "CLoadCellCalibrationWeightDlg"}},
        {"load-cell-free-weight", ID_LOAD_CELL_CALIBRATION_FREE_WEIGHT, {"CLoadCellCalibrationWeightDlg"}},
        {"system-compensation", ID_SYSTEM_COMPENSATION, {"CSystemCompensationDlg"}, true},
        {"factory-system-compensation", ID_FACTORY_SYSTEM_COMPENSATION, {"FactorySSCCalibrationDlg"}},
        {"srom-program", ID_SROM_PROGRAM, {"CSROMProgramDlg"}},
        {"dyn4-program", ID_DYN4_PROGRAM, {"DMMDyn4SettingsDlg"}},
        {"save-as-template", ID_SAVE_AS_TEMPLATE, {"CSaveAsTemplateDlg"}},
        {"about", ID_APP_ABOUT, {"CAboutDlg"}},
    };
    for (const auto& dialog : kDialogs) {
        TourStop stop = ModalStop(QString::fromLatin1(dialog.name), dialog.shows,
                                  dialog.mayMove ? MachineDialogCommand(frame, dialog.id)
                                                 : MachineCommand(frame, dialog.id));
        if (dialog.leftWithOk)
            stop.close = [](QWidget& window) {
                if (auto* modal = qobject_cast<QDialog*>(&window))
                    modal->accept();
            };
        stops.push_back(std::move(stop));
    }
    // The data output's Configure: the dialog of the columns written.
    TourStop columns = ModalStop(QStringLiteral("data-output-columns"), {"CDataColumnChooserDlg"},
                                 MachineCommand(frame, ID_DATA_OUTPUT));
    columns.through = [](QWidget& dataOutput) {
        if (QPushButton* configure = ButtonIn(dataOutput, QStringLiteral("Configure")))
            configure->click();
        if (auto* dialog = qobject_cast<QDialog*>(&dataOutput))
            dialog->reject();
    };
    stops.push_back(std::move(columns));
    // Snap Image asks where the pictures go; the controller's thread asks.
    stops.push_back(ModalStop(QStringLiteral("snap-images"), {"SnapImagesDialog"}, [&frame] {
        RunUntilDialogCloses(MachineCommand(frame, ID_SNAP_IMAGE), "orbisk::SnapImagesDialog");
    }));
    stops.push_back(ToolStop(frame, QStringLiteral("image-scale-calibration"), "CImageScaleCalibrationDlg",
                             MachineCommand(frame, ID_IMAGE_SCALE_CALIBRATION), Tool::ImageScaleCalibration));
    // Execute's questions before a run, each answered No so that none starts.
    stops.push_back(ModalStop(QStringLiteral("strain-control-setup"), {"StrainControlSetupDlg"},
                              ExecuteAsking(frame, &SetsUpStrainControl)));
    stops.push_back(ModalStop(QStringLiteral("temperature-warning"), {"CTempWarningDlg"},
                              ExecuteAsking(frame, [&frame](CBrascotDoc& document) {
                                  window_checks::WaitUntil([&frame] { return TemperatureShown(frame); });
                                  return document.m_bTemperatureOutOfTolerance &&
                                         !SetsUpStrainControl(document);
                              })));
    // Last: they run a test.
    stops.push_back(RunningTestStop(frame));
    stops.push_back(ModalStop(QStringLiteral("system-calibration"), {"CCalRangeValuesDlg"},
                              AfterAStoppedRun(frame, ID_SYSTEM_CALIBRATION)));
}

// Closes every test, a live one's machine let go, and waits until they are gone.
void CloseTests(CBrascotApp& app)
{
    bool closed = false;
    app.CloseAllDocuments([&closed] { closed = true; });
    window_checks::WaitUntil([&closed] { return closed; });
}

// Chooses the review's first tracking set, as a person does in its browser
// before the displacement and strain settings, which show a set's results,
// and waits while its results are read.
void ChooseFirstTrackingSet(CMainFrame& frame)
{
    auto* browser = frame.findChild<review::CTreeImageView*>();
    const std::vector<CBrascotDoc*> documents = frame.App().Documents();
    CBrascotReview* review = documents.size() == 1 ? documents[0]->GetReview() : nullptr;
    if (!browser || !review || browser->TrackingSets()->count() < 2)
        return;
    browser->TrackingSets()->setCurrentRow(1); // row 0 is "_None_"
    window_checks::WaitUntil([review] { return review->Tracked().GetReferenceImage() >= 0; });
}

// Collect New with no test open: the controller looked for behind a busy
// window, then the new test's name asked.
TourStop CollectNewStop(CBrascotApp& app)
{
    TourStop stop = ModalStop(QStringLiteral("collect-new"), {"CNewTestDlg"}, [&app] {
        CloseTests(app);
        auto finished = std::make_shared<bool>(false);
        app.OnCollectNew([finished](CBrascotDoc*) { *finished = true; });
        window_checks::WaitUntil([finished] { return *finished; });
    });
    stop.through = [](QWidget&) {};
    return stop;
}

// The tracking editor's Grid on the first tracking set, the editor opened
// with the browser's Edit as a person does: the set gives it the images a
// grid needs. Closing it closes the editor too.
TourStop TrackingGridStop(CMainFrame& frame)
{
    const auto editor = [&frame] { return frame.Tools().Window(Tool::TrackingEditor); };
    return {QStringLiteral("review-tracking-grid"),
            [&frame, editor] {
                ChooseFirstTrackingSet(frame);
                auto* browser = frame.findChild<review::CTreeImageView*>();
                if (auto* edit = browser ? browser->findChild<QPushButton*>(QStringLiteral("edit")) : nullptr;
                    edit && edit->isEnabled())
                    edit->click();
                if (auto* grid =
                        editor() ? editor()->findChild<QPushButton*>(QStringLiteral("grid")) : nullptr)
                    grid->click();
            },
            [editor]() -> QWidget* {
                return editor() ? editor()->findChild<review::CCreateGridDlg*>() : nullptr;
            },
            [editor](QWidget& grid) {
                grid.close();
                if (editor())
                    editor()->close();
            },
            {},
            {"CCreateGridDlg"},
            {}};
}

void AddReviewStops(CMainFrame& frame, const fs::path& recorded, std::vector<TourStop>& stops)
{
    CBrascotApp& app = frame.App();
    const fs::path testFile = recorded / (recorded.filename().string() + ".tst");
    stops.push_back(FrameStop(
        frame, QStringLiteral("review"),
        [&app, testFile] {
            CloseTests(app);
            if (app.m_ReviewOpenings)
                app.m_ReviewOpenings->OpenForImageReview(testFile);
        },
        [&frame] { return OneDocumentOpenAs(frame, kImageReview); }));
    const struct
    {
        const char* name;
        int id;
        const char* shows;
        Tool tool;
        bool showsResults = false; // needs a tracking set chosen
    } kTools[] = {
        {"review-test-data", ID_TEST_DATA, "CDataOverlayDlg", Tool::DataOverlay},
        {"review-displacements", ID_DISPLACEMENTS, "CDisplacementSettingsDlg", Tool::DisplacementSettings,
         true},
        {"review-strains", ID_STRAINS, "CStrainSettingsDlg", Tool::StrainSettings, true},
        {"review-export-points", ID_EXPORT_DATA_POINTS, "CExportPointsDlg", Tool::ExportPoints},
        {"review-movie", ID_EXPORT_MOVIE, "CCreateAVIDlg", Tool::Movie},
    };
    for (const auto& tool : kTools) {
        std::function<void()> open = Command(frame, tool.id);
        if (tool.showsResults)
            open = [&frame, command = std::move(open)] {
                ChooseFirstTrackingSet(frame);
                command();
            };
        stops.push_back(
            ToolStop(frame, QString::fromLatin1(tool.name), tool.shows, std::move(open), tool.tool));
    }
    stops.push_back(ModalStop(QStringLiteral("review-data-points"), {"CTrackingDisplaySettingsDlg"},
                              Command(frame, ID_SETTINGS_DATA_POINTS)));
    stops.push_back(ModalStop(QStringLiteral("review-tracking-preferences"), {"CAdvancedTrackingSettingsDlg"},
                              Command(frame, ID_ADVANCED_TRACKING_PREFERENCES)));
    stops.push_back(ToolStop(
        frame, QStringLiteral("review-tracking-editor"), "CTrackingDlg",
        [&app] {
            const std::vector<CBrascotDoc*> documents = app.Documents();
            CBrascotReview* review = documents.empty() ? nullptr : documents[0]->GetReview();
            if (review && review->CanOpenTrackingEditor())
                review->OpenTrackingEditor(false, {});
        },
        Tool::TrackingEditor));
    stops.push_back(TrackingGridStop(frame));
    // The editor's Load Settings, on a new set; the protocol review next closes the editor.
    stops.push_back(ModalStop(
        QStringLiteral("review-tracking-load-settings"), {"CLoadTrackingFromTemplate"}, [&app, &frame] {
            const std::vector<CBrascotDoc*> documents = app.Documents();
            CBrascotReview* review = documents.empty() ? nullptr : documents[0]->GetReview();
            if (review && review->CanOpenTrackingEditor())
                review->OpenTrackingEditor(false, {});
            QWidget* editor = frame.Tools().Window(Tool::TrackingEditor);
            if (auto* load =
                    editor ? editor->findChild<QPushButton*>(QStringLiteral("loadSettings")) : nullptr)
                load->click();
        }));
    stops.push_back(FrameStop(
        frame, QStringLiteral("review-protocol"),
        [&app, testFile] {
            CloseTests(app);
            if (app.m_ReviewOpenings)
                app.m_ReviewOpenings->OpenForProtocolReview(testFile);
        },
        [&frame] { return OneDocumentOpenAs(frame, kProtocolReview); }));
    stops.push_back(CollectNewStop(app));
    stops.push_back(
        ModalStop(QStringLiteral("import-images"), {"CSelectDialog"}, Command(frame, ID_IMPORT_IMAGES)));
    stops.push_back(ToolStop(frame, QStringLiteral("process-queue"), "CProcessQueueDlg",
                             Command(frame, ID_PROCESS_QUEUED_TRACKING_JOBS), Tool::ProcessQueue));
}

} // namespace

std::vector<TourStop> BrascotMachineTour(CMainFrame& frame)
{
    std::vector<TourStop> stops;
    AddTestStops(frame, stops);
    AddSettingsStops(frame, stops);
    return stops;
}

std::vector<TourStop> BrascotTour(CMainFrame& frame, const fs::path& recorded)
{
    std::vector<TourStop> stops = BrascotMachineTour(frame);
    AddReviewStops(frame, recorded, stops);
    return stops;
}

} // namespace brascot
