#pragma once

#include "cameras/virtual_camera.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/display.h"

#include <memory>

namespace orbisk {

// A simulated camera (id 1 unless given) and its headless live window under the same key.
struct LiveWindowForTest
{
    VirtualCamera* camera = nullptr;
    Display* window = nullptr;
};

inline LiveWindowForTest AddLiveWindowForTest(CollectVeltraneBiaxial& collection, int32_t id = 1)
{
    auto camera = std::make_unique<VirtualCamera>();
    camera->SetId(id);
    auto window = std::make_unique<HeadlessDisplay>(DisplayVideo);
    window->m_Id = id;
    window->m_Key = id;
    const LiveWindowForTest added{camera.get(), window.get()};
    collection.m_Cameras.emplace(id, std::move(camera));
    collection.m_Displays.emplace(id, std::move(window));
    return added;
}

} // namespace orbisk
