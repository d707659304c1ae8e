#pragma once

#include <functional>
#include <map>

class QWidget;

namespace orbisk {
class ChartSettings;
}

namespace brascot {

class CBrascotDoc;

// The views of the ten document templates (brascot/core/doc_templates.h). Each
// view registers its factory in RegisterBrascotWindows as its window is built;
// an index without a factory opens nothing.
class DocTemplateRegistry
{
public:
    // Makes the view of one template for a document. `chart` is the chart
    // definition of a chart view (template 3), null for the others. The view is
    // put into a child frame by the caller.
    using ViewFactory = std::function<QWidget*(CBrascotDoc& document, const orbisk::ChartSettings* chart)>;

    // false for an index outside 1..10.
    bool Register(int index, ViewFactory factory);
    bool HasFactory(int index) const { return m_Factories.count(index) != 0; }
    // The new view; null when the index has no factory.
    QWidget* CreateView(int index, CBrascotDoc& document, const orbisk::ChartSettings* chart) const;

private:
    std::map<int, ViewFactory> m_Factories;
};

} // namespace brascot
