/*
 * Checks the commands that prepare a stored test and the questions Execute asks before it starts
 * one. The fixture opens the test on the simulated controller and gives the application scripted
 * prompts, so a case chooses an answer, sends a command to the document, and then reads the prompt
 * counters, the stage, the profile or the template files. No loop takes requests out of the
 * controller here: a posted start stays in the command word, which is how the cases tell a start
 * from a refusal. The last case drives the marker set-up model directly instead of going through a
 * document command.
 */
#include "brascot/core/brascot_doc.h"

#include "brascot/core/collection_strain_field_tools.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/command_state.h"
#include "brascot/core/document_test_fixture.h"
#include "brascot/core/scripted_setup_prompts.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "collections/display.h"
#include "devices/controller_command.h"
#include "devices/controller_system.h"
#include "devices/vt_controller.h"
#include "display/display_overlay.h"
#include "display/display_settings_store.h"
#include "platform/busy_runner.h"
#include "testing/test_files.h"
#include "tracking/live_marker_tracker.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// The set-up commands of a stored test on the simulated machine.
class BrascotDocSetupTest : public DocumentTest
{
protected:
    // The order matters: the working folder is set before the test is saved and opened, and the
    // hardware is initialised through the collection of the document just opened. Execute is
    // enabled by hand, as no worker runs here to do it.
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_App.SetTestWorkingDir(m_Folder.string());
        m_Document = Open(SaveTest("Setup1", *NewTest()));
        // A fatal failure here leaves SetUp and GoogleTest then skips the test body, so no case
        // dereferences a null document.
        ASSERT_NE(m_Document, nullptr);
        // The hardware as the worker starts it, without its manual-control
        // loop: a request stays in the command word.
        ASSERT_GE(Biaxial().Initialize(), 0);
        m_Document->m_bExecuteEnabled = true;
        m_Windows.m_Views.m_Stage = &m_Stage;
        m_App.m_SetupPrompts = &m_Prompts;
    }
    void TearDown() override
    {
        // The application holds a plain pointer to a member of this fixture, so it is cleared
        // before the base class takes the documents down.
        m_App.m_SetupPrompts = nullptr;
        DocumentTest::TearDown();
    }

    // The cast is unchecked: it relies on the stored test holding a biaxial collection, and on the
    // document being open.
    orbisk::CollectVeltraneBiaxial& Biaxial()
    {
        return static_cast<orbisk::CollectVeltraneBiaxial&>(*m_Document->GetCollection());
    }
    // Reads the request as it was last posted; kCommandNone means that nothing is waiting.
    int32_t Word() const { return m_Document->GetController()->GetCommandWord(); }

    CBrascotDoc* m_Document = nullptr;
    RecordingStage m_Stage;
    ScriptedSetupPrompts m_Prompts;
};

TEST_F(BrascotDocSetupTest, SignConventionsStoreTheSignsAndTheStageShowsThem)
{
    CommandState state;
    m_Document->UpdateCommands(state);
    EXPECT_FALSE(state.Get(ID_SIGN_CONVENTION).enabled);
    EXPECT_FALSE(state.Get(ID_SIGN_CONVENTION).visible);
    m_Document->m_bSignConventionAllowed = true;
    m_Document->UpdateCommands(state);
    EXPECT_TRUE(state.Get(ID_SIGN_CONVENTION).enabled);
    EXPECT_TRUE(state.Get(ID_SIGN_CONVENTION).visible);
    EXPECT_EQ(state.Get(ID_SIGN_CONVENTION).text, "");

    orbisk::vtController& controller = *m_Document->GetController();
    m_Prompts.m_Accept = false;
    // True says that the command was handled, not that the person accepted: the prompt is
    // cancelled here, and axis 0 keeps its direction of 1.0.
    EXPECT_TRUE(m_Document->OnCommand(ID_SIGN_CONVENTION));
    EXPECT_EQ(controller.GetAxisDirection(0), 1.0);
    EXPECT_EQ(m_Stage.m_SignRefreshes, 0);

    m_Prompts.m_Accept = true;
    EXPECT_TRUE(m_Document->OnCommand(ID_SIGN_CONVENTION));
    // The count includes the cancelled prompt, so two prompts go with a single refresh of the
    // stage.
    EXPECT_EQ(m_Prompts.m_SignConventions, 2);
    EXPECT_EQ(controller.GetAxisDirection(0), -1.0);
    EXPECT_EQ(controller.GetAxisDirection(1), -1.0);
    EXPECT_EQ(m_Stage.m_SignRefreshes, 1);
}

TEST_F(BrascotDocSetupTest, StrainFromImageSettingsGoToTheLiveVideoAndTheProfile)
{
    // The document reads and writes the same profile through its own access, so values written
    // here reach the command, and its results can be read back.
    orbisk::DisplaySettingsStore store;
    store.WriteValue("ResizeRectColor", 255);
    store.WriteValue("ShowStrainControlMsg", 0);
    orbisk::Display* window = Biaxial().FirstLiveWindow();
    // The profile and the overlay start with the same values, so the prompt must open on 255 and
    // false whichever of them it is filled from. Without a live window only the profile is
    // checked.
    if (window != nullptr)
        window->ChangeOverlay([](orbisk::DisplayOverlay& overlay) {
            overlay.m_ResizeRect.m_Color = 255;
            overlay.m_ShowStrainControlMsg = false;
        });
    CommandState state;
    m_Document->UpdateCommands(state);
    EXPECT_TRUE(state.Get(ID_STRAIN_FROM_IMAGE).enabled);

    m_Prompts.m_StrainSettingsChosen = {0x00FF00, true};
    EXPECT_TRUE(m_Document->OnCommand(ID_STRAIN_FROM_IMAGE));
    ASSERT_TRUE(m_Prompts.m_StrainSettingsShown.has_value());
    EXPECT_EQ(m_Prompts.m_StrainSettingsShown->color, 255u);
    EXPECT_FALSE(m_Prompts.m_StrainSettingsShown->showStartupMessage);
    EXPECT_EQ(store.ReadValue("ResizeRectColor", 0), 0x00FF00);
    EXPECT_EQ(store.ReadValue("ShowStrainControlMsg", 0), 1);
    if (window != nullptr) {
        EXPECT_EQ(window->Overlay().m_ResizeRect.m_Color, 0x00FF00u);
        EXPECT_TRUE(window->Overlay().m_ShowStrainControlMsg);
    }

    // Cancel changes nothing.
    m_Prompts.m_Accept = false;
    // Both values differ from the ones just stored, so a write despite the cancel would show as
    // 0x0000FF in the profile.
    m_Prompts.m_StrainSettingsChosen = {0x0000FF, false};
    EXPECT_TRUE(m_Document->OnCommand(ID_STRAIN_FROM_IMAGE));
    EXPECT_EQ(store.ReadValue("ResizeRectColor", 0), 0x00FF00);
    // Replaces the colour this case stored, so that it does not stay behind in the shared profile.
    store.WriteValue("ResizeRectColor", 13408074);
    store.WriteValue("ShowStrainControlMsg", 1);
}

TEST_F(BrascotDocSetupTest, OutsideTheTemperatureToleranceExecuteAsksAndMayTurnTheWarningsOff)
{
    // The test was made from "Warm"; another test has been made from "Other"
    // since, so the profile remembers that one.
    const fs::path templates = m_Folder / "Templates";
    fs::create_directories(templates);
    const std::string warnings = "BEGIN_CONTROLS\nTemperatureWarnings\t1\t1.0\n";
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before Execute reads it. Binary mode keeps the line ends as written for the byte comparison
    // below.
    for (const char* name : {"Warm.tmt", "Other.tmt"})
        std::ofstream(templates / name, std::ios::binary) << warnings;
    m_App.SetTemplateDir(templates.string());
    m_App.SetTestTemplate("Other");
    m_Document->m_MadeFromTemplate = templates / "Warm.tmt";

    // Inside the tolerance nothing is asked.
    m_Document->OnExecute();
    EXPECT_EQ(m_Prompts.m_TemperatureWarnings, 0);
    EXPECT_EQ(Word(), orbisk::kCommandStartTest);
    // Nothing else takes the start away; left in place, it would hide whether the next Execute
    // posted one.
    ASSERT_TRUE(m_Document->GetController()->ClearCommandWord(orbisk::kCommandStartTest));

    m_Document->m_bTemperatureOutOfTolerance = true;
    m_Prompts.m_Accept = false;
    m_Document->OnExecute();
    EXPECT_EQ(m_Prompts.m_TemperatureWarnings, 1);
    EXPECT_EQ(Word(), orbisk::kCommandNone);
    EXPECT_TRUE(m_Document->GetCollection()->m_Parameters.m_TemperatureWarnings);

    m_Prompts.m_Accept = true;
    m_Prompts.m_TurnWarningsOff = true;
    m_Document->OnExecute();
    EXPECT_EQ(Word(), orbisk::kCommandStartTest);
    EXPECT_FALSE(m_Document->GetCollection()->m_Parameters.m_TemperatureWarnings);
    // Only the flag goes from 1 to 0; the 1.0 behind it and the rest of the file stay as they
    // were. The template changed is the one the document was made from, not the one the profile
    // remembers.
    EXPECT_EQ(orbisk::test::ReadFileBytes(templates / "Warm.tmt"),
              "BEGIN_CONTROLS\nTemperatureWarnings\t0\t1.0\n");
    EXPECT_EQ(orbisk::test::ReadFileBytes(templates / "Other.tmt"), warnings);
    EXPECT_TRUE(m_Ui.Questions().empty());
}

// Neither a template that is gone nor an empty path stops the run: the start is posted, the
// warnings go off for this test, and one message says why no template was changed.
TEST_F(BrascotDocSetupTest, TurningTheWarningsOffTellsWhenTheTestsTemplateCannotBeChanged)
{
    const fs::path missing = m_Folder / "Templates" / "Gone.tmt";
    struct Case
    {
        fs::path madeFrom;
        std::string told;
    };
    const Case cases[] = {
        {missing, "The template this test was made from could not be changed:\n" + missing.string() +
                      "\nTests made from it will still warn about the temperature."},
        {{},
         "This test was not made from a template in this session:\nits temperature warnings are off, "
         "every template is left as it is."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        const size_t asked = m_Ui.Questions().size();
        // The previous pass turned the warnings off, so each pass sets them on again before it
        // executes.
        m_Document->GetCollection()->m_Parameters.m_TemperatureWarnings = true;
        m_Document->m_MadeFromTemplate = c.madeFrom;
        m_Document->m_bTemperatureOutOfTolerance = true;
        m_Prompts.m_TurnWarningsOff = true;
        m_Document->OnExecute();
        EXPECT_EQ(Word(), orbisk::kCommandStartTest);
        ASSERT_TRUE(m_Document->GetController()->ClearCommandWord(orbisk::kCommandStartTest));
        EXPECT_FALSE(m_Document->GetCollection()->m_Parameters.m_TemperatureWarnings);
        ASSERT_EQ(m_Ui.Questions().size(), asked + 1);
        EXPECT_EQ(m_Ui.Questions().back().text, c.told);
    }
    // The failed change must not create the template it could not find.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(BrascotDocSetupTest, StrainFromImageProtocolsStartOnlyAfterTheMarkerSetUp)
{
    orbisk::ProtocolSet set;
    // Image control on one axis is enough to make Execute ask for the marker set-up.
    set.mode[0] = orbisk::ModeDispFromImage;
    m_Document->GetCollection()->m_Protocol.InsertSet(0, set);
    orbisk::CollectVeltraneBiaxial& biaxial = Biaxial();
    ASSERT_TRUE(biaxial.UsesStrainFromImageControl(biaxial.m_Protocol));
    ASSERT_TRUE(biaxial.HasScientificCamera());

    m_Prompts.m_Accept = false;
    m_Document->OnExecute();
    EXPECT_EQ(m_Prompts.m_StrainSetUps, 1);
    EXPECT_EQ(Word(), orbisk::kCommandNone);

    m_Prompts.m_Accept = true;
    m_Document->OnExecute();
    // A cancelled set-up is not remembered as done: the second Execute asks again, and only its
    // acceptance posts the start.
    EXPECT_EQ(m_Prompts.m_StrainSetUps, 2);
    EXPECT_EQ(Word(), orbisk::kCommandStartTest);
}

// Execute just after a jog's release, before the loop has carried out its
// stop: the start cannot be posted, and the person is told so with the window
// as it was; once the stop has run, Execute starts the test.
TEST_F(BrascotDocSetupTest, AStartRefusedBehindAJogsStopIsToldAndChangesNothing)
{
    // A speed of 0 is the release of the jog; its stop then occupies the command word.
    ASSERT_TRUE(m_Document->Jog(orbisk::kJogXMinus, 0, 1, 0));
    const size_t asked = m_Ui.Questions().size();
    m_Document->OnExecute();
    // The pending stop must survive: a start written over it would lose the stop.
    EXPECT_EQ(Word(), orbisk::kCommandJog4);
    ASSERT_EQ(m_Ui.Questions().size(), asked + 1);
    EXPECT_EQ(m_Ui.Questions().back().caption, "Test Not Started");
    EXPECT_EQ(m_Ui.Questions().back().text,
              "The test was not started: the machine is still carrying out the last command.\n\nPlease try "
              "Execute again.");
    // Collect New as the application offers it, then as the test's rules leave it.
    const auto collectNewOffered = [this] {
        CommandState state;
        state.Enable(ID_COLLECT_NEW, true);
        m_Document->UpdateCommands(state);
        return state.Get(ID_COLLECT_NEW).enabled;
    };
    EXPECT_TRUE(collectNewOffered());

    // The loop runs the stop.
    orbisk::vtController& controller = *m_Document->GetController();
    // Plays the loop's part by acknowledging the generation of the current request, which frees
    // the way for the start.
    controller.AcknowledgeJog(controller.GetRequest().jogGeneration);
    m_Document->OnExecute();
    EXPECT_EQ(Word(), orbisk::kCommandStartTest);
    EXPECT_EQ(m_Ui.Questions().size(), asked + 1);
    EXPECT_FALSE(collectNewOffered());
}

// The set-up's tools on the simulated camera: the markers placed in the live
// video's field, reduced, and taken off the video again.
TEST_F(BrascotDocSetupTest, TheMarkerSetUpRunsOnTheSimulatedCamera)
{
    orbisk::Display* window = Biaxial().FirstLiveWindow();
    ASSERT_NE(window, nullptr);
    window->ChangeOverlay(
        [](orbisk::DisplayOverlay& overlay) { overlay.m_ResizeRect.SetEdges(200, 600, 150, 450); });
    CollectionStrainFieldTools tools(Biaxial());
    // The checks follow each call without waiting, so the work has to be finished when the call
    // returns.
    orbisk::InlineBusyRunner busy;
    StrainControlSetupModel model(tools, m_Ui, busy);
    model.Initialize();
    EXPECT_GT(Biaxial().MarkerTracker().SetCount(), 0u);
    EXPECT_TRUE(window->Overlay().m_ResizeRect.m_ShowMarkerPairs);
    EXPECT_FALSE(model.QualityText().empty());
    // Kept as the measure for the reduction, which changes the current field.
    const TrackingField opened = model.SavedField();
    EXPECT_EQ(opened, tools.Field());
    EXPECT_GT(opened.halfWidth, 0);

    ASSERT_TRUE(model.ApplyReduction(50));
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    Biaxial().MarkerTracker().GetMarkerBounds(left, right, top, bottom);
    // The markers may lie one pixel outside the reduced field: with its left edge at 300, a bound
    // of 299 still passes and 298 fails.
    EXPECT_GE(left, model.CurrentField().left - 1);
    EXPECT_LE(right, model.CurrentField().right + 1);
    EXPECT_LT(right - left, opened.right - opened.left);

    model.BackToSetup();
    EXPECT_FALSE(window->Overlay().m_ResizeRect.m_ShowMarkerPairs);
}

} // namespace
} // namespace brascot
