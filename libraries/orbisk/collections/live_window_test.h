#pragma once

#include "cameras/virtual_camera.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/display.h"

#include <memory>

namespace orbisk {

// The first simulated camera (id 1) and its headless live window (key 1).
struct LiveWindowForTest
{
    VirtualCamera* camera = nullptr;
    Display* window = nullptr;
};

inline LiveWindowForTest AddLiveWindowForTest(CollectVeltraneBiaxial& collection)
{
    auto camera = std::make_unique<VirtualCamera>();
    camera->SetId(1);
    auto window = std::make_unique<HeadlessDisplay>(DisplayVideo);
    window->m_Id = 1;
    window->m_Key = 1;
    const LiveWindowForTest added{camera.get(), window.get()};
    collection.m_Cameras.emplace(1, std::move(camera));
    collection.m_Displays.emplace(1, std::move(window));
    return added;
}

} // namespace orbisk
