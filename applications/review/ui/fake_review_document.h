/*
 * Provides an in-memory review document whose state is public, so that a test can set it up
 * directly and read back what a view did. The structure and the graph both point to the document's
 * own display settings, so a zoom changed through GetDisplaySettings reaches them as well. The
 * updates, the status text and the zoom text are only recorded.
 */
#pragma once

#include "display/image_view_settings.h"
#include "images/image_mono.h"
#include "platform/settings_store.h"
#include "review/object_data.h"
#include "review/review_document.h"
#include "review/simple_graph.h"

#include <functional>
#include <string>
#include <vector>

namespace review {

// A review document for the tests of the review windows: a grey image whose
// pixel value is its column, a structure over it, a reference image and a
// browser selection, and the texts the views write.
class FakeReviewDocument final : public ReviewDocument
{
public:
    // A pixel's value tells its column, so a readout can be checked without a picture file. The
    // values wrap at 256: column 300 holds 44.
    FakeReviewDocument(uint32_t width, uint32_t height)
    {
        m_Image.Allocate(width, height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                m_Image.SetValue(static_cast<int32_t>(x), static_cast<int32_t>(y),
                                 static_cast<int32_t>(x % 256));
        // The pointers refer to a member of this object, so a copy would still use the settings of
        // the first one.
        m_Structure.m_Settings = &m_Settings;
        m_Graph.m_Settings = &m_Settings;
    }

    // Clearing m_HasImage plays the case of no image while the pixels stay in place.
    const orbisk::Image* GetImage() const override { return m_HasImage ? &m_Image : nullptr; }
    int GetCurrentImage() const override { return 0; }
    objectdata& GetStructure() override { return m_Structure; }
    orbisk::CImageViewSettings& GetDisplaySettings() override { return m_Settings; }
    MouseModes& GetMouseModes() override { return m_Modes; }
    // Does nothing, so displacements that a test puts into the structure survive a drawing; the
    // same goes for the strains below.
    void CalcDisplacements(objectdata&, int) override {}
    void CalcStrains(objectdata&) override {}
    CSimpleGraph& GetReviewGraph() override { return m_Graph; }
    orbisk::SettingsStore& GetProfile() override { return m_Profile; }
    void UpdateAllViews() override
    {
        // Counted before the callback runs, so the callback already sees the new number.
        ++m_Updates;
        if (m_OnUpdate)
            m_OnUpdate();
    }
    int GetAxisCount() const override { return 2; }
    int GetReferenceImage() const override { return m_Reference; }
    void SetReferenceImage(int index) override { m_Reference = index; }
    std::string GetImageDisplayNameAt(int index) const override
    {
        // The index is pasted behind five zeros, which fits one digit only: 3 gives
        // "000003.000.jpg", while -1 and 10 give an empty name.
        return index >= 0 && index < 10 ? "00000" + std::to_string(index) + ".000.jpg" : std::string();
    }
    std::vector<int> GetSelectedImageIndices() const override { return m_Selected; }
    void SetStatusText(const std::string& text) override { m_Status = text; }
    void SetZoomText(const std::string& text) override { m_Zoom = text; }

    orbisk::ImageMono8 m_Image;
    bool m_HasImage = true;
    objectdata m_Structure;
    orbisk::CImageViewSettings m_Settings;
    MouseModes m_Modes;
    CSimpleGraph m_Graph;
    orbisk::InMemorySettingsStore m_Profile;
    // Starts at -1, which is not the index of an image here.
    int m_Reference = -1;
    std::vector<int> m_Selected;
    std::function<void()> m_OnUpdate;
    int m_Updates = 0;
    std::string m_Status;
    std::string m_Zoom;
};

} // namespace review
