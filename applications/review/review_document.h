#pragma once

#include <string>
#include <vector>

namespace orbisk {
class CImageViewSettings;
class Image;
class SettingsStore;
} // namespace orbisk

namespace review {

class CSimpleGraph;
class objectdata;

// The document's mouse mode, which tells the review view what a click does
// (0 select a rectangle, 1 move a point, 2 delete, 3 add, 4 toggle the
// selection, 8 zoom box), and the mode before it, to which the zoom box returns.
class MouseModes
{
public:
    int Mode() const { return m_Mode; }
    int Previous() const { return m_Previous; }
    // A new mode keeps the present one as the previous mode.
    void Set(int mode)
    {
        if (mode == m_Mode)
            return;
        m_Previous = m_Mode;
        m_Mode = mode;
    }
    void ReturnToPrevious() { Set(m_Previous); }

private:
    int m_Mode = 0;
    int m_Previous = 0;
};

// What the review views need of a test document, so that the control
// program's and the analysis program's documents share them. GUI thread only.
class ReviewDocument
{
public:
    virtual ~ReviewDocument() = default;

    // The current image (null without one) and its index (-1 without one).
    virtual const orbisk::Image* GetImage() const = 0;
    virtual int GetCurrentImage() const = 0;
    // The current image's structure; its settings are the display settings.
    virtual objectdata& GetStructure() = 0;
    // The review overlay settings, whose zoom is the review zoom.
    virtual orbisk::CImageViewSettings& GetDisplaySettings() = 0;
    virtual MouseModes& GetMouseModes() = 0;
    // The overlays' displacements and strains of a structure.
    virtual void CalcDisplacements(objectdata& structure, int imageIndex) = 0;
    virtual void CalcStrains(objectdata& structure) = 0;
    virtual CSimpleGraph& GetReviewGraph() = 0;
    // The program profile: the view writes the clicked pixel there.
    virtual orbisk::SettingsStore& GetProfile() = 0;
    // Repaints every view of the document after its review data changed.
    virtual void UpdateAllViews() = 0;
    // The axes of the document's controller; 0 for a review without one.
    virtual int GetAxisCount() const = 0;
    // The image the displacements and strains are measured from; -1 without one.
    virtual int GetReferenceImage() const = 0;
    virtual void SetReferenceImage(int index) = 0;
    // The display name of image n; empty outside the images.
    virtual std::string GetImageDisplayNameAt(int index) const = 0;
    // The images selected in the review browser, ascending.
    virtual std::vector<int> GetSelectedImageIndices() const = 0;

    // Where the view's texts go: the status bar ("%s\t%s") and the zoom box ("%.0f%%").
    virtual void SetStatusText(const std::string& /*text*/) {}
    virtual void SetZoomText(const std::string& /*text*/) {}
    // The tracking editor, when open, shows its source and target images
    // before a selection is toggled.
    virtual void ShowTrackingImagesInView() {}
};

} // namespace review
