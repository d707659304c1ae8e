#include "brascot/tour/brascot_session.h"
#include "brascot/tour/live_chart_inspector.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/ui/main_frame.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/controller_system.h"
#include "platform/program_folder.h"
#include "window_checks/window_tour.h"

#include <QAction>
#include <QApplication>

#include <memory>
#include <optional>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// "Run1/Run1.tst" of the machine the hardware file beside the programs names.
fs::path WriteTest(const fs::path& folder)
{
    std::unique_ptr<orbisk::Collection> collection;
    std::string token;
    orbisk::CollectionFile file;
    if (file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", "", token, true) != 1)
        return {};
    const fs::path test = folder / "Run1" / "Run1.tst";
    fs::create_directories(test.parent_path());
    return file.Save(test, *collection) == 1 ? test : fs::path();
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
    : m_Folder(folder), m_PreviousProgramFolder(orbisk::ProgramFolder())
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
        {"dravix", orbisk::kSystemDravix, 0, true},
        // Calibrates its zero position and programs its drive; a uniaxial tester.
        {"torvanel", orbisk::kSystemTorvanel, 6, false, 1},
        // Chooses its set-up where the others reverse their sign convention;
        // stretches, twists and inflates.
        {"sylvaran", orbisk::kSystemSylvaran, 0, false, 3},
    };
    return kinds;
}

BrascotSession::BrascotSession(const fs::path& folder, const EmulatedMachineKind& kind)
    : m_Machine(std::make_unique<EmulatedMachine>()), m_Folder(folder),
      m_PreviousProgramFolder(orbisk::ProgramFolder())
{
    m_Machine->Change([&kind](emulators::Gen2State& state) {
        state.config[4] = kind.system;
        state.config[6] = kind.subType;
        state.AddLoadCellAxes(kind.axes);
    });
    m_Machine->WriteHardwareFile(folder / "bin", kind.compressionModes);
    CopySpecimenTexture(m_PreviousProgramFolder, folder / "bin");
    orbisk::SetProgramFolder(folder / "bin");
    m_Program.App().SetFactoryAccess(1);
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
    const fs::path test = WriteTest(m_Folder);
    if (test.empty())
        return nullptr;
    std::optional<bool> started;
    m_Program.Start({0}, test, [&started](bool ok) { started = ok; });
    if (!window_checks::WaitUntil([&] { return started.has_value(); }) || !*started)
        return nullptr;
    CBrascotApp& app = m_Program.App();
    CMainFrame* frame = Frame();
    // Under manual control the machine's commands are offered.
    const auto ready = [&app, frame]() -> CBrascotDoc* {
        const std::vector<CBrascotDoc*> documents = app.Documents();
        if (documents.size() != 1 || !documents[0]->m_bCollectNewEnabled)
            return nullptr;
        frame->RefreshCommands();
        const QAction* hardware = frame->Action(ID_HARDWARE_SETTINGS);
        return hardware && hardware->isEnabled() ? documents[0] : nullptr;
    };
    return window_checks::WaitUntil([&] { return ready() != nullptr; }) ? ready() : nullptr;
}

CMainFrame* BrascotSession::Frame()
{
    return m_Program.Windows().Frame();
}

window_checks::LayoutAudit BrascotLayoutAudit()
{
    window_checks::LayoutAudit audit;
    audit.AddContentClass("controls::CChartCtrl");
    audit.AddInspector(InspectLiveChart);
    return audit;
}

} // namespace brascot
