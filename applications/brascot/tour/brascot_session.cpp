#include "brascot/tour/brascot_session.h"
#include "brascot/tour/live_chart_inspector.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/video_displays.h"
#include "brascot/ui/control_panel.h"
#include "brascot/ui/main_frame.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "collections/multi_set_protocol.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_axis.h"
#include "devices/controller_system.h"
#include "orbisk-qt/picture_display.h"
#include "orbisk-qt/window_placement.h"
#include "platform/program_folder.h"
#include "window_checks/window_tour.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <optional>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// "Run1/Run1.tst", with the Logs folder a run writes to: a copy of
// `fromTemplate` as Collect New makes it, or without one the blank test of the
// machine the hardware file beside the programs names; with
// `strainFromImage`, its one set follows the strain the images measure.
fs::path WriteTest(const fs::path& folder, const fs::path& fromTemplate, bool strainFromImage)
{
    const fs::path test = folder / "Run1" / "Run1.tst";
    fs::create_directories(test.parent_path() / "Logs");
    if (!fromTemplate.empty()) {
        std::error_code error;
        fs::copy_file(fromTemplate, test, fs::copy_options::overwrite_existing, error);
        return error ? fs::path() : test;
    }
    std::unique_ptr<orbisk::Collection> collection;
    std::string token;
    orbisk::CollectionFile file;
    if (file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", "", token, true) != 1)
        return {};
    if (strainFromImage) {
        orbisk::ProtocolSet set;
        set.mode[0] = orbisk::ModeDispFromImage;
        set.units[0] = orbisk::kUnitPercent;
        collection->m_Protocol.InsertSet(0, set);
    }
    return file.Save(test, *collection) == 1 ? test : fs::path();
}

// A template the build ships beside the programs' folder.
fs::path ShippedTemplate(const fs::path& programFolder, const char* name)
{
    return programFolder.parent_path() / "Templates" / (std::string(name) + ".tmt");
}

// The picture the simulated camera shows of the specimen, which it reads
// beside the programs: without it the test's video pane stays empty.
void CopySpecimenTexture(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::copy_file(from / "texture.jpg", to / "texture.jpg", fs::copy_options::overwrite_existing, error);
}

} // namespace

BrascotSession::BrascotSession(const fs::path& folder)
    : m_Folder(folder), m_Template(ShippedTemplate(orbisk::ProgramFolder(), "Demo")),
      m_PreviousProgramFolder(orbisk::ProgramFolder())
{
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    fs::copy_file(m_PreviousProgramFolder / "Hardware.ini", bin / "Hardware.ini",
                  fs::copy_options::overwrite_existing);
    CopySpecimenTexture(m_PreviousProgramFolder, bin);
    orbisk::SetProgramFolder(bin);
}

const std::vector<EmulatedMachineKind>& EmulatedMachineKinds()
{
    static const std::vector<EmulatedMachineKind> kinds = {
        // Moves to a size, compensates its stiffness and reverses its sign convention.
        {.name = "dravix", .system = orbisk::kSystemDravix, .compressionModes = true},
        // Calibrates its zero position and programs its drive; a uniaxial
        // tester, its test set up for strain control from the images.
        {.name = "torvanel",
         .system = orbisk::kSystemTorvanel,
         .subType = 6,
         .axes = 1,
         .strainFromImage = true},
        // Chooses its set-up where the others reverse their sign convention;
        // stretches, twists and inflates. Its bath has not warmed up yet.
        {.name = "sylvaran", .system = orbisk::kSystemSylvaran, .axes = 3, .temperatureHundredths = 3300},
        // The first generation: its system calibration takes the ranges it measures over.
        {.name = "gen1", .axes = 1, .controller = EmulatedController::FirstGeneration},
    };
    return kinds;
}

BrascotSession::BrascotSession(const fs::path& folder, const EmulatedMachineKind& kind)
    : m_Machine(std::make_unique<EmulatedMachine>(kind.controller)), m_Folder(folder),
      m_StrainFromImage(kind.strainFromImage), m_PreviousProgramFolder(orbisk::ProgramFolder())
{
    if (kind.controller == EmulatedController::SecondGeneration)
        m_Machine->Change([&kind](emulators::Gen2State& state) {
            state.config[4] = kind.system;
            state.config[6] = kind.subType;
            state.AddLoadCellAxes(kind.axes);
            state.temperatureHundredths = kind.temperatureHundredths;
            // Its samples carry the bath's temperature.
            state.indexedConfig[{60, 0}] = 1;
            if (kind.strainFromImage) {
                // Its first axis follows the strain the images measure too, in percent.
                state.axes[0].channelMask |= orbisk::kAxisStrainFromImage;
                state.axes[0].positionUnits |= 1u << orbisk::kUnitPercent;
            }
        });
    m_Machine->WriteHardwareFile(folder / "bin", kind.compressionModes);
    CopySpecimenTexture(m_PreviousProgramFolder, folder / "bin");
    orbisk::SetProgramFolder(folder / "bin");
    m_Program.App().SetFactoryAccess(1);
}

const std::vector<SimulatedRig>& SimulatedRigs()
{
    static const std::vector<SimulatedRig> rigs = {{"tester"}, {"stage"}, {"stage-piezo"}, {"piezo"}};
    return rigs;
}

BrascotSession::BrascotSession(const fs::path& folder, const SimulatedRig& rig)
    : m_Folder(folder), m_Template(ShippedTemplate(orbisk::ProgramFolder(), "MicroDemo")),
      m_PreviousProgramFolder(orbisk::ProgramFolder())
{
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    fs::copy_file(m_PreviousProgramFolder / "MicroRigs" / (rig.name + ".ini"), bin / "Hardware.ini",
                  fs::copy_options::overwrite_existing);
    CopySpecimenTexture(m_PreviousProgramFolder, bin);
    orbisk::SetProgramFolder(bin);
}

BrascotSession::~BrascotSession()
{
    bool closed = false;
    m_Program.App().CloseAllDocuments([&closed] { closed = true; });
    window_checks::WaitUntil([&closed] { return closed; });
    orbisk::SetProgramFolder(m_PreviousProgramFolder);
}

CBrascotDoc* BrascotSession::Start()
{
    if (m_Machine && !m_Machine->Start())
        return nullptr;
    const fs::path test = WriteTest(m_Folder, m_Template, m_StrainFromImage);
    if (test.empty())
        return nullptr;
    std::optional<bool> started;
    m_Program.Start({0}, test, [&started](bool ok) { started = ok; });
    if (!window_checks::WaitUntil([&] { return started.has_value(); }) || !*started)
        return nullptr;
    CBrascotApp& app = m_Program.App();
    CMainFrame* frame = Frame();
    // Under manual control the machine's commands are offered, and its
    // readouts and camera's picture shown.
    const auto ready = [&app, frame]() -> CBrascotDoc* {
        const std::vector<CBrascotDoc*> documents = app.Documents();
        if (documents.size() != 1 || !documents[0]->m_bCollectNewEnabled)
            return nullptr;
        frame->RefreshCommands();
        const QAction* execute = frame->Action(ID_EXECUTE);
        return execute && execute->isEnabled() && LiveViewsShown(*frame) ? documents[0] : nullptr;
    };
    if (!window_checks::WaitUntil([&] { return ready() != nullptr; }))
        return nullptr;
    ShowAsOpened();
    return ready();
}

bool LiveViewsShown(const CMainFrame& frame)
{
    // Some machines fill a readout only while they run (the micro rigs' force).
    const auto* panel = frame.findChild<CControlPanel*>();
    const auto fields = panel ? panel->findChildren<QLineEdit*>() : QList<QLineEdit*>();
    if (std::none_of(fields.begin(), fields.end(), [](const QLineEdit* field) {
            return field->isReadOnly() && field->isVisible() && !field->text().isEmpty();
        }))
        return false;
    const std::vector<CBrascotDoc*> documents = frame.App().Documents();
    const orbisk::Collection* collection = documents.size() == 1 ? documents[0]->GetCollection() : nullptr;
    const orbisk::Display* video = collection ? VideoDisplaysOf(*collection)[0] : nullptr;
    const auto* picture = video ? dynamic_cast<const orbisk::PictureDisplay*>(video) : nullptr;
    const auto* widget = picture ? qobject_cast<const orbisk::PictureWidget*>(picture->Widget()) : nullptr;
    return !video || (widget && widget->isVisible() && widget->HasPicture());
}

void BrascotSession::ShowAsOpened()
{
    CMainFrame* frame = Frame();
    if (!frame->isMaximized())
        return;
    frame->showNormal();
    window_checks::Settle();
    // As such a window system shows it: no smaller than the window lets
    // itself be, and inside the screen's work area.
    frame->resize(frame->size().expandedTo(frame->minimumSize()));
    orbisk::KeepInside(*frame);
    window_checks::Settle();
}

CMainFrame* BrascotSession::Frame()
{
    return m_Program.Windows().Frame();
}

window_checks::LayoutAudit BrascotLayoutAudit()
{
    window_checks::LayoutAudit audit;
    audit.AddContentClass("controls::CChartCtrl");
    // The live video, which lies among the test's windows.
    audit.AddContentClass("orbisk::PictureWidget");
    // The program lays a test's windows out: none covers another.
    audit.ArrangesSubWindows();
    audit.AddInspector(InspectLiveChart);
    return audit;
}

} // namespace brascot
