#pragma once

namespace brascot {

class CMainFrame;

// Registers the view of each document template (frame.Views()) and the factory
// of each modeless tool (frame.Tools()) that is built. A view or tool adds its
// line here when it lands; until then its template opens nothing and its tool
// shows nothing.
void RegisterBrascotWindows(CMainFrame& frame);

} // namespace brascot
