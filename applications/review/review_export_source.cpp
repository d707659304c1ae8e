/*
 * Turns the browser's selected indices into display names, one name per index and in the order the
 * document gives them.
 */
#include "review/review_export_source.h"

#include "review/review_document.h"

namespace review {

std::vector<std::string> SelectedImageDisplayNames(ReviewDocument& review)
{
    std::vector<std::string> names;
    for (int index : review.GetSelectedImageIndices())
        names.push_back(review.GetImageDisplayNameAt(index));
    return names;
}

} // namespace review
