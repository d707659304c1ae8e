#pragma once

#include "quenmark/core/tool_slot.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

namespace quenmark {

class CImageView;
class CQuenmarkDoc;
class EdgeTracker;

// What a tool is made with; each tool reads what it needs.
struct ToolRequest
{
    CQuenmarkDoc* document = nullptr;   // the test it works on: it closes with that test
    bool editing = false;               // tracking editor: the named set, else a new one
    std::string trackingSetName;        // tracking editor
    EdgeTracker* edgeTracker = nullptr; // dilation export: the image view's tracker
    CImageView* imageView = nullptr;    // video export: the image view it records
};

// The frame's eight tool slots. A tool comes from the factory registered for
// its slot; a slot without one shows nothing, so its command stays disabled.
// A tool deletes itself when closed, which empties its slot.
class ToolSlots
{
public:
    // Makes the tool's window (a dialog of `frame`); null when it cannot.
    using Factory = std::function<QWidget*(const ToolRequest& request, QWidget& frame)>;

    explicit ToolSlots(QWidget& frame) : m_Frame(frame) {}

    void Register(ToolSlot slot, Factory factory);
    bool CanShow(ToolSlot slot) const { return static_cast<bool>(m_Factories[Index(slot)]); }
    // Makes and shows the slot's tool; an open one is brought to the front or
    // left alone, as the slot's rule says. The tool; null when none was made.
    QWidget* Show(ToolSlot slot, const ToolRequest& request);
    bool IsOpen(ToolSlot slot) const { return !m_Windows[Index(slot)].isNull(); }
    QWidget* Window(ToolSlot slot) const { return m_Windows[Index(slot)]; }
    void Close(ToolSlot slot);
    // Closes the tools that go with the frame.
    void CloseForFrame();
    // Closes and deletes at once the tools working on `document`, before it goes.
    void CloseToolsOf(const CQuenmarkDoc* document);

private:
    static size_t Index(ToolSlot slot) { return static_cast<size_t>(slot); }

    QWidget& m_Frame;
    std::array<Factory, kToolSlotCount> m_Factories;
    std::array<QPointer<QWidget>, kToolSlotCount> m_Windows;
    std::array<const CQuenmarkDoc*, kToolSlotCount> m_Documents{};
};

} // namespace quenmark
