#pragma once

#include "controls/core/tree_step_model.h"
#include "review/image_tree.h"

#include <vector>

namespace controls {
class CSimpleTreeCtrl;
}

namespace review {

// Empties the tree and fills it with the items (depth first, as the tree
// builders give them; all at the top level when `flat`). Selecting an item
// runs `onSelect` with its first image and its set, cycle, phase and repeat.
void FillImageTree(controls::CSimpleTreeCtrl& tree, const std::vector<ImageTreeItem>& items, bool flat,
                   const controls::TreeStepItem::SelectCallback& onSelect);

// The deepest item that holds both images (the first image's item when none
// does); null when no item shows the first image.
controls::TreeStepItem* FindSpanItem(const controls::TreeStepModel& model, int first, int last);

} // namespace review
