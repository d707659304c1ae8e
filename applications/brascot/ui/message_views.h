#pragma once

#include "brascot/ui/control_panel.h"

#include <vector>

namespace brascot {

// The control panel of each machine kind, opened by its document template.

// Planar biaxial tester: four actuators in a cross (template 2).
class CMessageView final : public CControlPanel
{
    Q_OBJECT
public:
    explicit CMessageView(CBrascotDoc& document, QWidget* parent = nullptr)
        : CControlPanel(PanelKind::Generic, document, parent)
    {
    }
};

// A primary axis, single or an opposed pair, and a second axis (template 9).
class CMessageView2Axis final : public CControlPanel
{
    Q_OBJECT
public:
    explicit CMessageView2Axis(CBrascotDoc& document, QWidget* parent = nullptr)
        : CControlPanel(PanelKind::TwoAxis, document, parent)
    {
    }
};

// Primary, second and inflation axes (template 10).
class CMessageView3Axis final : public CControlPanel
{
    Q_OBJECT
public:
    explicit CMessageView3Axis(CBrascotDoc& document, QWidget* parent = nullptr)
        : CControlPanel(PanelKind::ThreeAxis, document, parent)
    {
    }
};

// Artery tester: stretch, rotation and inflation (template 8).
class CMessageViewArtery final : public CControlPanel
{
    Q_OBJECT
public:
    explicit CMessageViewArtery(CBrascotDoc& document, QWidget* parent = nullptr)
        : CControlPanel(PanelKind::Artery, document, parent)
    {
    }
};

// One axis, with the camera focus of a web camera (template 7).
class CMessageViewUni final : public CControlPanel
{
    Q_OBJECT
public:
    explicit CMessageViewUni(CBrascotDoc& document, QWidget* parent = nullptr)
        : CControlPanel(PanelKind::Uni, document, parent)
    {
    }
    void HideShutterAndFocus() { HideShutter(); }
};

class DocTemplateRegistry;

// Registers the five panels with their document templates.
void RegisterControlPanels(DocTemplateRegistry& views);
// The document's panels in the order readouts and log lines reach them:
// one-axis, artery, two-axis, generic, three-axis.
std::vector<CControlPanel*> OrderedPanels(const std::vector<QWidget*>& views);

} // namespace brascot
