#pragma once

namespace brascot {

class CMainFrame;

// Registers the view of each document template (frame.Views()), the factory
// of each modeless tool (frame.Tools()) and the dialogs that the documents'
// commands ask (the application's prompts) that are built. A view, tool or
// dialog adds its line here when it lands; until then its template opens
// nothing, its tool shows nothing and its command stays disabled.
void RegisterBrascotWindows(CMainFrame& frame);

} // namespace brascot
