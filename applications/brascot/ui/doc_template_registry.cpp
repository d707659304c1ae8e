/*
 * Maps a document template's index to the factory that builds its view, refusing unknown indexes
 * and empty factories.
 */
#include "brascot/ui/doc_template_registry.h"

#include "brascot/core/doc_templates.h"

namespace brascot {

bool DocTemplateRegistry::Register(int index, ViewFactory factory)
{
    if (FindDocTemplate(index) == nullptr || !factory)
        return false;
    // Registering an index again replaces its earlier factory.
    m_Factories[index] = std::move(factory);
    return true;
}

QWidget* DocTemplateRegistry::CreateView(int index, CBrascotDoc& document,
                                         const orbisk::ChartSettings* chart) const
{
    const auto found = m_Factories.find(index);
    return found == m_Factories.end() ? nullptr : found->second(document, chart);
}

} // namespace brascot
