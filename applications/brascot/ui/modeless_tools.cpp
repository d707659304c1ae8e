/*
 * Opens and closes tool windows through two arrays indexed by the enum value. Show runs the
 * registered factory and keeps the result in a QPointer, which turns null when the window is
 * destroyed, so IsOpen needs no cleanup code.
 */
#include "brascot/ui/modeless_tools.h"

namespace brascot {

void ModelessTools::Register(Tool tool, Factory factory)
{
    m_Factories[Index(tool)] = std::move(factory);
}

bool ModelessTools::Show(Tool tool, const ToolRequest& request)
{
    if (IsOpen(tool))
        return true;
    const Factory& factory = m_Factories[Index(tool)];
    if (!factory)
        return false;
    QWidget* window = factory(request, m_Frame);
    if (window == nullptr)
        return false;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The frame is the active window again once the tool is gone.
    QPointer<QWidget> frame = m_Frame;
    // The frame is the connection's context object, so Qt drops the handler once the frame is
    // destroyed.
    QObject::connect(window, &QObject::destroyed, m_Frame, [frame] {
        if (frame)
            frame->activateWindow();
    });
    m_Windows[Index(tool)] = window;
    window->show();
    return true;
}

void ModelessTools::Close(Tool tool)
{
    if (QWidget* window = m_Windows[Index(tool)])
        window->close();
}

void ModelessTools::CloseAll()
{
    for (size_t i = 0; i < m_Windows.size(); ++i)
        Close(static_cast<Tool>(i));
}

} // namespace brascot
