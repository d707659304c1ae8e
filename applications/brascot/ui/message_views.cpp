/*
 * Supplies the control panels for the document templates and puts a document's panels in delivery
 * order. Registration hands over one factory per template, and a panel is built only when its
 * factory runs. Ordering is separate: it filters the given widgets, then sorts them by rank.
 */
#include "brascot/ui/message_views.h"

#include "brascot/core/doc_templates.h"
#include "brascot/ui/doc_template_registry.h"

#include <algorithm>

namespace brascot {
namespace {

template <class Panel> DocTemplateRegistry::ViewFactory Factory()
{
    // The panel gets no parent here, so the factory's caller must see to its ownership.
    return
        [](CBrascotDoc& document, const orbisk::ChartSettings*) -> QWidget* { return new Panel(document); };
}

int DeliveryRank(PanelKind kind)
{
    switch (kind) {
    case PanelKind::Uni:
        return 0;
    case PanelKind::Artery:
        return 1;
    case PanelKind::TwoAxis:
        return 2;
    case PanelKind::Generic:
        return 3;
    case PanelKind::ThreeAxis:
        return 4;
    }
    return 5;
}

} // namespace

void RegisterControlPanels(DocTemplateRegistry& views)
{
    views.Register(kMessageView, Factory<CMessageView>());
    views.Register(kMessageView2Axis, Factory<CMessageView2Axis>());
    views.Register(kMessageView3Axis, Factory<CMessageView3Axis>());
    views.Register(kMessageViewArtery, Factory<CMessageViewArtery>());
    views.Register(kMessageViewUni, Factory<CMessageViewUni>());
}

std::vector<CControlPanel*> OrderedPanels(const std::vector<QWidget*>& views)
{
    std::vector<CControlPanel*> panels;
    for (QWidget* view : views) {
        // Null entries and other widgets cast to null and are skipped.
        if (auto* panel = qobject_cast<CControlPanel*>(view))
            panels.push_back(panel);
    }
    // Stable, so panels of equal rank keep their order from views.
    std::stable_sort(panels.begin(), panels.end(), [](const CControlPanel* a, const CControlPanel* b) {
        return DeliveryRank(a->Kind()) < DeliveryRank(b->Kind());
    });
    return panels;
}

} // namespace brascot
