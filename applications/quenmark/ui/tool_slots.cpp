/*
 * Keeps at most one live window per tool slot, made on demand by the slot's factory. The windows
 * are held by guarded pointers that turn null when a tool is destroyed, so a closed tool frees its
 * slot without any call back into this class.
 */
#include "quenmark/ui/tool_slots.h"

namespace quenmark {

void ToolSlots::Register(ToolSlot slot, Factory factory)
{
    m_Factories[Index(slot)] = std::move(factory);
}

QWidget* ToolSlots::Show(ToolSlot slot, const ToolRequest& request)
{
    const ToolSlotRule rule = RuleOf(slot);
    if (QWidget* open = Window(slot)) {
        if (rule.raiseWhenAskedAgain) {
            open->raise();
            open->activateWindow();
        }
        return open;
    }
    const Factory& factory = m_Factories[Index(slot)];
    QWidget* tool = factory ? factory(request, m_Frame) : nullptr;
    if (!tool)
        return nullptr;
    tool->setAttribute(Qt::WA_DeleteOnClose);
    if (rule.activatesFrame) {
        // A tool that is a child of the frame can be destroyed while the frame is being torn down;
        // the guarded pointer is null by then and the lambda does nothing.
        QPointer<QWidget> frame = &m_Frame;
        QObject::connect(tool, &QObject::destroyed, &m_Frame, [frame] {
            if (frame)
                frame->activateWindow();
        });
    }
    m_Windows[Index(slot)] = tool;
    m_Documents[Index(slot)] = request.document;
    tool->show();
    if (rule.centred)
        tool->move(m_Frame.frameGeometry().center() - tool->rect().center());
    return tool;
}

void ToolSlots::Close(ToolSlot slot)
{
    if (QWidget* tool = Window(slot))
        tool->close();
}

void ToolSlots::CloseForFrame()
{
    for (ToolSlot slot : kToolSlots)
        if (RuleOf(slot).closedWithFrame)
            Close(slot);
}

void ToolSlots::CloseToolsOf(const CQuenmarkDoc* document)
{
    for (ToolSlot slot : kToolSlots) {
        QWidget* tool = Window(slot);
        if (tool && m_Documents[Index(slot)] == document) {
            // With WA_DeleteOnClose, close() only schedules the deletion; the explicit delete ends
            // the tool before its document goes.
            tool->close();
            delete tool;
        }
    }
}

} // namespace quenmark
