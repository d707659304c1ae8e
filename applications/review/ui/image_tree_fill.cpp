/*
 * Turns a depth-first list of items into a tree, and finds the tree item that covers a range of
 * images. While filling, a vector holds the path from the top level down to the last item added,
 * and the next parent is read from its end.
 */
#include "review/ui/image_tree_fill.h"

#include "controls/simple_tree_ctrl.h"

#include <algorithm>
#include <memory>

namespace review {

void FillImageTree(controls::CSimpleTreeCtrl& tree, const std::vector<ImageTreeItem>& items, bool flat,
                   const controls::TreeStepItem::SelectCallback& onSelect)
{
    tree.clear();
    tree.Model().SetFlatMode(flat);
    // Items come depth first: each one's parent is the last item one level up.
    std::vector<controls::TreeStepItem*> parents;
    for (const ImageTreeItem& item : items) {
        const size_t level = flat ? 0 : static_cast<size_t>(std::max(item.level, 0));
        // Cuts the path back to the ancestors of this item. For the levels 0, 1, 1 the third item
        // shortens it from two entries to one and so hangs under the first. The minimum keeps
        // resize from adding null parents when a level is skipped.
        parents.resize(std::min(parents.size(), level));
        controls::TreeStepItem* parent = parents.empty() ? nullptr : parents.back();
        controls::TreeStepItem& added = tree.AddItem(
            std::make_unique<controls::TreeStepItem>(
                item.text, item.first, item.last,
                controls::TreeStepItem::Values{item.set, item.cycle, item.phase, item.repeat}, onSelect),
            parent);
        // After a jump from level 0 to 2 the item hangs under the level 0 item but does not join
        // the path, so a second level 2 item becomes its sibling.
        if (parents.size() == level)
            parents.push_back(&added);
    }
}

controls::TreeStepItem* FindSpanItem(const controls::TreeStepModel& model, int first, int last)
{
    // Starts at the item of the first image and climbs. With an item for image 3 under one for 1
    // to 10, the range 3 to 5 gives the parent.
    controls::TreeStepItem* item = model.FindItemByIndex(first);
    controls::TreeStepItem* holder = item;
    while (holder && !(holder->FirstImage() <= first && holder->LastImage() >= last))
        holder = holder->Parent();
    return holder ? holder : item;
}

} // namespace review
