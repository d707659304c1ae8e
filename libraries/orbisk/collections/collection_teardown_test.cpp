// How a test's hardware ends, whichever collection and whichever way it goes:
// a window that watches a camera goes while its camera is there, and a camera
// whose grab thread asks the collection goes while the collection is whole.
#include "cameras/virtual_camera.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collect_veltrane_tamplor.h"
#include "devices/vt_virtual.h"
#include "platform/clock.h"
#include "platform/headless_ui_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace orbisk {
namespace {

// A live window as the programs' windows are: it starts its camera's grabs
// and stops them as it goes, and notes whether the camera was still the
// collection's then.
class CameraWatchingWindow final : public Display
{
public:
    // Keeps references only, so the collection and the event list must both outlive the window.
    // The collection owns the window through m_Displays, and the list belongs to the test fixture.
    CameraWatchingWindow(const Collection& collection, std::vector<std::string>& events)
        : m_Collection(collection), m_Events(events)
    {
        m_Kind = DisplayVideo;
        // A video window's key is its camera's id, here the 1 that MakeCollection gives the
        // simulated camera.
        m_Key = 1;
    }
    // Notes how the window ended. A window with no camera, never attached or detached again,
    // leaves no event, so a missing "window went" is itself a result the tests check.
    ~CameraWatchingWindow() override
    {
        if (m_Camera == nullptr)
            return;
        // The stored pointer is only compared here, not followed: if the collection no longer
        // holds that camera under its id, the window records the wrong order instead of calling
        // into a deleted object.
        if (m_Collection.GetCamera(m_CameraId) != m_Camera) {
            m_Events.push_back("window outlived its camera");
            return;
        }
        m_Camera->StopGrabbing();
        m_Events.push_back("window went");
    }
    void ReadSettings(std::istream&, int32_t, std::string&) override {}
    void WriteSettings(std::ostream&) const override {}
    void AttachCamera(Camera* camera) override
    {
        m_Camera = camera;
        // The id is taken while the camera is certainly there, so the destructor can look it up
        // later without asking the camera.
        m_CameraId = camera != nullptr ? camera->GetId() : kNotPresentId;
        m_Events.push_back(camera != nullptr ? "attached" : "detached");
    }
    void Start() override
    {
        // Without a camera there is nothing to start, so AttachCamera has to come before the
        // displays are started.
        if (m_Camera != nullptr)
            m_Camera->StartGrabbing();
    }

private:
    const Collection& m_Collection;
    std::vector<std::string>& m_Events;
    Camera* m_Camera = nullptr;
    int32_t m_CameraId = kNotPresentId;
};

// A collection with the simulated controller, a simulated camera (id 1) and
// a window watching it.
template <typename CollectionType>
std::unique_ptr<CollectionType> MakeCollection(const Clock& clock, UiService& ui,
                                               std::vector<std::string>& events)
{
    auto collection = std::make_unique<CollectionType>(clock);
    collection->SetUiService(&ui);
    auto device = std::make_unique<vtVirtual>(clock);
    device->SetId(1);
    collection->m_Devices.emplace(1, std::move(device));
    auto camera = std::make_unique<VirtualCamera>();
    // The map key and the camera's own id must agree: the window asks the camera for its id on
    // attaching and later looks the camera up in the collection by that id.
    camera->SetId(1);
    collection->m_Cameras.emplace(1, std::move(camera));
    // The window refers to the collection object itself, not to the pointer that owns it, so the
    // reference stays good when the pointer is moved out to the caller.
    collection->m_Displays.emplace(1, std::make_unique<CameraWatchingWindow>(*collection, events));
    return collection;
}

// The window shows the camera and both run, as the collections' set-up leaves them.
void StartWatching(Collection& collection)
{
    // Attaching comes first because the window's Start does nothing while it has no camera; the
    // teardown would then have no running grabs to stop.
    collection.GetDisplay(1)->AttachCamera(collection.GetCamera(1));
    collection.OpenCameras();
    collection.InitializeCameras();
    collection.StartDisplays(nullptr);
}

struct TeardownCase
{
    const char* name;
    // Returns the base type, so the same test bodies run for both collection classes and for each
    // state the collection is left in.
    std::function<std::unique_ptr<Collection>(const Clock&, UiService&, std::vector<std::string>&)> make;
};

// GoogleTest finds this by argument lookup and prints a failing case by its name instead of as raw
// bytes.
void PrintTo(const TeardownCase& teardown, std::ostream* out)
{
    *out << teardown.name;
}

// The members live in the fixture because the collection, a local of the test body, holds
// references to them: its windows still write to the event list while they are being destroyed.
class CollectionTeardownTest : public ::testing::TestWithParam<TeardownCase>
{
protected:
    ManualClock clock{1000};
    HeadlessUiService ui;
    std::vector<std::string> events;
};

TEST_P(CollectionTeardownTest, AWatchingWindowGoesBeforeItsCameraWhenTheCollectionGoes)
{
    std::unique_ptr<Collection> collection = GetParam().make(clock, ui, events);
    // Destroyed by hand, so that what the window's destructor notes is in the list before the
    // comparison.
    collection.reset();
    // The exact list matters: a second attachment, a detachment or "window outlived its camera"
    // would each make it differ.
    EXPECT_EQ(events, (std::vector<std::string>{"attached", "window went"}));
}

TEST_P(CollectionTeardownTest, AWindowIsDetachedBeforeItsCameraIsDeleted)
{
    std::unique_ptr<Collection> collection = GetParam().make(clock, ui, events);
    // Here the cameras go while the window stays, so the collection has to call
    // AttachCamera(nullptr) on the window, which is what records "detached".
    collection->DeleteCameras();
    EXPECT_EQ(collection->GetCamera(1), nullptr);
    collection.reset();
    // No "window went" follows, since the detached window holds no camera when the collection
    // takes it down.
    EXPECT_EQ(events, (std::vector<std::string>{"attached", "detached"}));
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Collections, CollectionTeardownTest,
    ::testing::Values(TeardownCase{"BiaxialStartedByHand",
                                   [](const Clock& clock, UiService& ui, std::vector<std::string>& events) {
                                       auto collection =
                                           MakeCollection<CollectVeltraneBiaxial>(clock, ui, events);
                                       StartWatching(*collection);
                                       return std::unique_ptr<Collection>(std::move(collection));
                                   }},
                      // The set-up attaches and starts the window, and the simulated camera's
                      // grab thread asks the collection for the specimen's size.
                      TeardownCase{"BiaxialInitialized",
                                   [](const Clock& clock, UiService& ui, std::vector<std::string>& events) {
                                       auto collection =
                                           MakeCollection<CollectVeltraneBiaxial>(clock, ui, events);
                                       // StartWatching is not called here: Initialize attaches the
                                       // window itself, and a second attachment would add another
                                       // "attached" to the events.
                                       EXPECT_EQ(collection->Initialize(), 1);
                                       // Makes sure the grabs are really running, as otherwise
                                       // this case would not exercise a teardown with a live grab
                                       // thread.
                                       EXPECT_TRUE(collection->GetCamera(1)->IsGrabbing());
                                       return std::unique_ptr<Collection>(std::move(collection));
                                   }},
                      TeardownCase{"BiaxialFinished",
                                   [](const Clock& clock, UiService& ui, std::vector<std::string>& events) {
                                       auto collection =
                                           MakeCollection<CollectVeltraneBiaxial>(clock, ui, events);
                                       EXPECT_EQ(collection->Initialize(), 1);
                                       // After Finish the same two events are still expected, so
                                       // finishing must neither detach the window nor attach it
                                       // again.
                                       collection->Finish();
                                       return std::unique_ptr<Collection>(std::move(collection));
                                   }},
                      TeardownCase{"MicroCompression",
                                   [](const Clock& clock, UiService& ui, std::vector<std::string>& events) {
                                       auto collection =
                                           MakeCollection<CollectVeltraneTamplor>(clock, ui, events);
                                       StartWatching(*collection);
                                       return std::unique_ptr<Collection>(std::move(collection));
                                   }}),
    [](const ::testing::TestParamInfo<TeardownCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orbisk
