/*
 * Drives the document without a worker thread or real hardware: each test calls the document
 * directly, then reads back the request left on the simulated controller, the document's own
 * flags, or what the recording views captured. The fixture's collection and controller are shared
 * between the test and the document, so changing a field on them changes the document's next
 * answer. Nothing here carries out a posted jog, so a test must acknowledge it before another
 * channel's stop can go out.
 */
#include "brascot/core/brascot_doc.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/recording_windows.h"
#include "cameras/virtual_camera.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/vt_virtual.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

namespace brascot {
namespace {

// A collection that is not the biaxial one.
class OtherCollection final : public orbisk::Collection
{
public:
    OtherCollection() : Collection(17) {}
    // Every step returns 1, the value the fixture takes as success, and touches no device.
    int32_t Initialize() override { return 1; }
    int32_t Setup() override { return 1; }
    int32_t Start() override { return 1; }
    int32_t Run(bool*) override { return 1; }
    int32_t Finish() override { return 1; }
    void Stop() override {}
};

// The document's jog requests and machine queries over a biaxial collection
// with the simulated controller, initialised as the worker does it.
class DocumentJogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto collection = std::make_unique<orbisk::CollectVeltraneBiaxial>();
        auto controller = std::make_unique<orbisk::vtVirtual>();
        controller->SetId(1);
        collection->m_Devices.emplace(1, std::move(controller));
        // Taken before the move below, which leaves the local pointer empty.
        m_Collection = collection.get();
        m_Document.SetCollection(std::move(collection));
        ASSERT_EQ(m_Collection->Initialize(), 1);
        m_Controller = m_Collection->Controller();
    }

    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    // Built from the three members above, as the document is from this one, so the declaration
    // order must be kept.
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    RecordingViews m_Views;
    orbisk::InlineBusyRunner m_Busy;
    CBrascotDoc m_Document{m_App, m_Views, m_Busy};
    // Borrowed: the collection is handed to the document, so neither pointer may be used once a
    // test sets another collection.
    orbisk::CollectVeltraneBiaxial* m_Collection = nullptr;
    orbisk::vtController* m_Controller = nullptr;
};

TEST_F(DocumentJogTest, JogPostsItsChannelWithThePairingFlag)
{
    // True does not mean that something was posted: channels 3 and 8 are accepted here, yet the
    // request stays empty.
    EXPECT_TRUE(m_Document.Jog(3, 5, 1, 0));
    EXPECT_TRUE(m_Document.Jog(8, 5, 1, 0));
    EXPECT_EQ(m_Controller->GetRequest().code, orbisk::kCommandNone);

    // Channel 6 posts code 15 and channel 7 posts 16. The pairing flag is the inverse of the last
    // argument: 0 gives jogPair 1, and 1 gives 0.
    EXPECT_TRUE(m_Document.Jog(6, 5, 1, 0));
    orbisk::ControllerRequest request = m_Controller->GetRequest();
    EXPECT_EQ(request.code, 15);
    EXPECT_EQ(request.jogSpeed, 5);
    EXPECT_EQ(request.jogDirection, 1);
    EXPECT_EQ(request.jogPair, 1);

    // The stop goes out; a stop of another channel waits until it has run.
    EXPECT_TRUE(m_Document.Jog(6, 0, 1, 1));
    EXPECT_EQ(m_Controller->GetRequest().jogPair, 0);
    EXPECT_FALSE(m_Document.Jog(7, 0, 1, 1));
    // The acknowledgement names the generation of the pending request; after it, the stop refused
    // above is accepted when repeated.
    m_Controller->AcknowledgeJog(m_Controller->GetRequest().jogGeneration);
    EXPECT_TRUE(m_Document.Jog(7, 0, 1, 1));
    EXPECT_EQ(m_Controller->GetRequest().code, 16);

    m_Controller->AcknowledgeJog(m_Controller->GetRequest().jogGeneration);
    EXPECT_TRUE(m_Document.JogAxis(1, 3, 0, 1));
    request = m_Controller->GetRequest();
    EXPECT_EQ(request.code, orbisk::kCommandJogAxis);
    EXPECT_EQ(request.jogAxisSelector, 1);
    EXPECT_EQ(request.jogPair, 0);
}

TEST_F(DocumentJogTest, TemperatureWarningOutsideTheTolerance)
{
    m_Controller->m_TemperatureSetPoint = 37.0;
    m_Controller->m_FirmwareRevision = 1300;
    m_Collection->m_Parameters.m_TemperatureWarnings = true;
    m_Collection->m_Parameters.m_TemperatureThreshold = 0.5f;
    // With set point 37.0 and threshold 0.5 the edge itself is tolerated: 37.5 is off by exactly
    // 0.5 and passes, 37.6 warns.
    EXPECT_FALSE(m_Document.CheckTemperatureWarning(37.5f));
    EXPECT_TRUE(m_Document.CheckTemperatureWarning(37.6f));
    EXPECT_TRUE(m_Document.m_bTemperatureOutOfTolerance);
    EXPECT_FALSE(m_Document.CheckTemperatureWarning(37.2f));
    EXPECT_FALSE(m_Document.m_bTemperatureOutOfTolerance);
    // The tolerance works on both sides: 36.4 is 0.6 too low.
    EXPECT_TRUE(m_Document.CheckTemperatureWarning(36.4f));
    // A machine whose samples carry no temperature reads 0, shown "NC": no reading to warn of.
    for (const float none : {0.0f, 0.9f, 200.1f, -37.0f}) {
        // All four are far outside the tolerance, so only their being no reading keeps them quiet;
        // the flag is down too, although 36.4 has just warned.
        EXPECT_FALSE(m_Document.CheckTemperatureWarning(none)) << none;
        EXPECT_FALSE(m_Document.m_bTemperatureOutOfTolerance) << none;
    }

    m_Collection->m_Parameters.m_TemperatureWarnings = false;
    EXPECT_FALSE(m_Document.CheckTemperatureWarning(40.0f));
    m_Collection->m_Parameters.m_TemperatureWarnings = true;

    // From here one condition at a time is broken, with 40.0 otherwise well out of tolerance:
    // revision 1299 is silent where 1300 warned.
    m_Controller->m_FirmwareRevision = 1299;
    EXPECT_FALSE(m_Document.CheckTemperatureWarning(40.0f));
    EXPECT_FALSE(m_Document.m_bTemperatureOutOfTolerance);
    m_Controller->m_FirmwareRevision = 1300;
    m_Controller->m_NoHeater = true;
    EXPECT_TRUE(m_Document.ControllerHasNoHeater());
    EXPECT_FALSE(m_Document.CheckTemperatureWarning(40.0f));
}

TEST_F(DocumentJogTest, MachineQueries)
{
    EXPECT_EQ(m_Document.GetAxisCount(), 2);
    EXPECT_FALSE(m_Document.AllowsCompressionTestModes());
    m_Controller->m_AllowCompressionTestModes = true;
    EXPECT_TRUE(m_Document.AllowsCompressionTestModes());

    EXPECT_EQ(m_Collection->GetSecondCameraId(), orbisk::kNotPresentId);
    m_Collection->m_Cameras.emplace(4, std::make_unique<orbisk::VirtualCamera>());
    EXPECT_EQ(m_Collection->GetSecondCameraId(), orbisk::kNotPresentId);
    m_Collection->m_Cameras.emplace(9, std::make_unique<orbisk::VirtualCamera>());
    m_Collection->m_Cameras.emplace(2, std::make_unique<orbisk::VirtualCamera>());
    // The second lowest id counts, not the second one added: ids 4, 9 and 2 sort to 2, 4, 9.
    EXPECT_EQ(m_Collection->GetSecondCameraId(), 4);

    // With another kind of collection, or none, the axis count falls back to 2.
    m_Document.SetCollection(std::make_unique<OtherCollection>());
    EXPECT_EQ(m_Document.GetAxisCount(), 2);
    EXPECT_TRUE(m_Document.Jog(6, 5, 1, 0));
    EXPECT_FALSE(m_Document.ControllerHasNoHeater());
    EXPECT_FALSE(m_Document.CheckTemperatureWarning(99.0f));
    m_Document.SetCollection(nullptr);
    EXPECT_EQ(m_Document.GetAxisCount(), 2);
}

TEST_F(DocumentJogTest, CollectionEventsReachThePanelsAndTheCommandFlags)
{
    m_Document.OnCollectionUiEvent("1", '5');
    EXPECT_TRUE(m_Document.m_bResetEnabled);
    EXPECT_TRUE(m_Document.m_bPositionCalEnabled);
    EXPECT_TRUE(m_Document.m_bMoveToCentreEnabled);
    EXPECT_TRUE(m_Document.m_bMoveToSizeEnabled);
    EXPECT_TRUE(m_Document.m_bMoveToLoadEnabled);
    EXPECT_FALSE(m_Document.m_bZeroLoadEnabled);
    m_Document.OnCollectionUiEvent("1", '4');
    m_Document.OnCollectionUiEvent("0", '6');
    EXPECT_TRUE(m_Document.m_bZeroLoadEnabled);
    EXPECT_FALSE(m_Document.m_bSystemCalEnabled);
    // One change for each of the three flag events, including the one that switches a command off.
    EXPECT_EQ(m_Views.m_CommandChanges, 3);

    m_Document.OnCollectionUiEvent("1234", '/');
    m_Document.ShowStatusText("Jogging\n");
    // Only '/' is listed, so the flag events above left no readout.
    EXPECT_EQ(m_Views.Readouts(), (std::vector<std::pair<int, std::string>>{{'/', "1234"}}));
    EXPECT_EQ(m_Views.Status().back(), "Jogging\n");
}

} // namespace
} // namespace brascot
