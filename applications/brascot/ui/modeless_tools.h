#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace orbisk {
class CImageViewSettings;
}

namespace review {
struct AviMovieSettings;
}

namespace brascot {

// The modeless review tools that the main frame keeps, at most one window each.
enum class Tool
{
    TrackingEditor,        // "Tracking Editor"
    Movie,                 // "Create Avi Video"
    DisplacementSettings,  // "Tracking Displacement Settings"
    StrainSettings,        // "Tracking Strain Settings"
    ExportPoints,          // "Export Points (Grids) Coordinates"
    DataOverlay,           // "Data Output Settings"
    ProcessQueue,          // "Process Queued Tracking Jobs"
    ImageScaleCalibration, // "Image Scale Calibration"
};
constexpr int kToolCount = 8;

// What a tool is made with; each tool reads the fields it needs.
struct ToolRequest
{
    uint8_t editFlag = 0;                               // tracking editor: 0 new set, 1 edit the named one
    std::string trackingSetName;                        // tracking editor
    orbisk::CImageViewSettings* viewSettings = nullptr; // displacement, strain and data overlay tools
    review::AviMovieSettings* movieSettings = nullptr;  // movie tool
};

// The eight tool slots. Each tool registers its factory as its window is built
// (RegisterBrascotWindows); a tool without one is not shown. A tool's window
// deletes itself when closed, which empties its slot.
class ModelessTools
{
public:
    // Makes the tool's window, a child dialog of `frame`.
    using Factory = std::function<QWidget*(const ToolRequest& request, QWidget* frame)>;

    explicit ModelessTools(QWidget* frame) : m_Frame(frame) {}

    void Register(Tool tool, Factory factory);
    // Shows the tool unless its window is open: an open window is left as it
    // is. false when the tool has no factory or made no window.
    bool Show(Tool tool, const ToolRequest& request);
    // Closes the tool's window when it is open.
    void Close(Tool tool);
    void CloseAll();
    bool IsOpen(Tool tool) const { return !m_Windows[Index(tool)].isNull(); }
    QWidget* Window(Tool tool) const { return m_Windows[Index(tool)]; }

private:
    static size_t Index(Tool tool) { return static_cast<size_t>(tool); }

    QWidget* m_Frame;
    std::array<Factory, kToolCount> m_Factories;
    std::array<QPointer<QWidget>, kToolCount> m_Windows;
};

} // namespace brascot
