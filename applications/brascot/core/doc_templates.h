#pragma once

#include <array>
#include <string_view>

namespace brascot {

// The ten document templates of a test's window group. The index is the number
// by which a document opens a view kind (CBrascotDoc::OpenViewFromTemplate); it
// must never change. The menu is the bar shown while a view of that kind is
// the active child window.
enum TemplateIndex : int
{
    kBlankView = 1,         // first view of every document
    kMessageView = 2,       // control panel of the planar biaxial machine
    kChartView = 3,         // one live chart
    kStageView = 4,         // test-sequence editor and run progress
    kTreeImageView = 5,     // review browser
    kImageView = 6,         // review image view
    kMessageViewUni = 7,    // control panel for one axis
    kMessageViewArtery = 8, // control panel of the artery tester
    kMessageView2Axis = 9,  // control panel for two axes
    kMessageView3Axis = 10, // control panel for three axes
};

struct DocTemplate
{
    int index;
    std::string_view viewClass;
    int menuId;
};

constexpr int kTemplateCount = 10;

// The templates in registration order (index 1 first).
const std::array<DocTemplate, kTemplateCount>& DocTemplates();
// The template of an index; null outside 1..10.
const DocTemplate* FindDocTemplate(int index);

} // namespace brascot
