/*
 * Puts the optional image arrangement line ahead of the overlay lines, which are written either
 * way; graphCount is left out.
 */
#include "quenmark/core/layout_preferences.h"

#include "quenmark/core/record_fields.h"

namespace quenmark {

std::string FormatImageLayoutLines(const LayoutPreferences& layout, bool withImageLayout)
{
    std::string lines;
    if (withImageLayout)
        lines += "IMAGELAYOUT" + IntField(layout.imageLayout) + "\n";
    return lines + overlay::WriteTemplateLines(layout.overlays);
}

} // namespace quenmark
