/*
 * Holds the constant table that ties each view index to its class name and menu, and looks a row
 * up by index.
 */
#include "brascot/core/doc_templates.h"

#include "brascot/core/command_ids.h"

namespace brascot {

const std::array<DocTemplate, kTemplateCount>& DocTemplates()
{
    static constexpr std::array<DocTemplate, kTemplateCount> templates{{
        {kBlankView, "CBrascotView", IDR_TEST_MENU},
        {kMessageView, "CMessageView", IDR_TEST_MENU},
        {kChartView, "CChartView", IDR_TEST_MENU},
        {kStageView, "CStageView", IDR_TEST_MENU},
        {kTreeImageView, "CTreeImageView", IDR_REVIEW_MENU},
        {kImageView, "CImageView", IDR_REVIEW_MENU},
        {kMessageViewUni, "CMessageViewUni", IDR_TEST_MENU},
        {kMessageViewArtery, "CMessageViewArtery", IDR_TEST_MENU},
        {kMessageView2Axis, "CMessageView2Axis", IDR_TEST_MENU},
        {kMessageView3Axis, "CMessageView3Axis", IDR_TEST_MENU},
    }};
    return templates;
}

const DocTemplate* FindDocTemplate(int index)
{
    if (index < 1 || index > kTemplateCount)
        return nullptr;
    // Indexes start at 1 and array places at 0: index 3 reads place 2, the chart view. The stored
    // index is not compared, so the rows must stay in index order.
    return &DocTemplates()[static_cast<size_t>(index - 1)];
}

} // namespace brascot
