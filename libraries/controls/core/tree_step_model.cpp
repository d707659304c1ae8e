/*
 * Holds a tree of steps, the list of entries selected for playback and the position in that list,
 * and tells an optional view about changes. A person's selection arrives in OnSelectionChanged,
 * which builds m_Selection. Stepping looks up a target with Step and hands it to SelectStepTarget,
 * which passes through the same handler with m_Programmatic set so that the list survives. The
 * tree owns its items, while m_Current, m_Caret and m_Selection are plain pointers into it, so an
 * item must go through Forget before it is destroyed.
 */
#include "controls/core/tree_step_model.h"

#include <algorithm>
#include <set>

namespace controls {

namespace {

// Every image item under `items`, in tree order.
template <class Visit>
void ForEachImage(const std::vector<std::unique_ptr<TreeStepItem>>& items, Visit&& visit)
{
    // An image ends the descent; anything else is only a way to the images below it.
    for (const auto& item : items) {
        if (item->IsImage())
            visit(*item);
        else
            ForEachImage(item->Children(), visit);
    }
}

// A position outside the children gives nullptr, which lets StepCycle look for a counterpart that
// may not exist.
TreeStepItem* ChildAt(const TreeStepItem& item, int position)
{
    const auto& children = item.Children();
    if (position < 0 || position >= static_cast<int>(children.size()))
        return nullptr;
    return children[position].get();
}

} // namespace

// Parent, level and position are not known yet; AddItem fills them in when the item joins a tree.
TreeStepItem::TreeStepItem(std::string text, int firstImage, int lastImage, Values values,
                           SelectCallback onSelect)
    : m_Text(std::move(text)), m_FirstImage(firstImage), m_LastImage(lastImage), m_Values(values),
      m_OnSelect(std::move(onSelect))
{
}

// Takes ownership and appends the item as the last sibling, so its position is the sibling count
// before the insertion. The returned reference stays valid when the vector grows, because the
// vector holds pointers. The view hears of the item only once it is in place.
TreeStepItem& TreeStepModel::AddItem(std::unique_ptr<TreeStepItem> item, TreeStepItem* parent)
{
    auto& siblings = parent ? parent->m_Children : m_TopLevel;
    item->m_Parent = parent;
    item->m_Level = parent ? parent->m_Level + 1 : 0;
    item->m_Position = static_cast<int>(siblings.size());
    TreeStepItem& added = *siblings.emplace_back(std::move(item));
    if (m_View)
        m_View->ItemAdded(added);
    return added;
}

void TreeStepModel::DeleteItem(TreeStepItem& item)
{
    // Children go first and from the back, so that no sibling has to be renumbered and the view
    // sees a branch emptied before it is removed.
    while (!item.m_Children.empty())
        DeleteItem(*item.m_Children.back());
    // Pointers to the item are dropped and the view is told while the item still exists; the erase
    // below destroys it.
    Forget(item);
    if (m_View)
        m_View->ItemRemoved(item);
    auto& siblings = Siblings(item);
    // Copied because `item` is gone after the erase. The siblings behind it then move up: deleting
    // position 1 of four turns 2 and 3 into 1 and 2.
    const int position = item.m_Position;
    siblings.erase(siblings.begin() + position);
    for (int i = position; i < static_cast<int>(siblings.size()); ++i)
        siblings[i]->m_Position = i;
}

void TreeStepModel::DeleteAllItems()
{
    while (!m_TopLevel.empty())
        DeleteItem(*m_TopLevel.back());
}

void TreeStepModel::Forget(TreeStepItem& item)
{
    if (m_Current == &item)
        m_Current = nullptr;
    if (m_Caret == &item)
        m_Caret = nullptr;
    // The list position keeps to its entry while entries before it go.
    int kept = 0;
    // With A, B, C, D listed and the position at 2, deleting A gives 1, which is still C. The loop
    // compares with the old m_ListPosition and counts down a copy, since the indices it walks are
    // the old ones.
    int position = m_ListPosition;
    for (int i = 0; i < static_cast<int>(m_Selection.size()); ++i) {
        if (m_Selection[i] != &item)
            m_Selection[kept++] = m_Selection[i];
        else if (i < m_ListPosition)
            --position;
    }
    m_Selection.resize(kept);
    // When the entry at the position itself goes, the following one slides into its place. The
    // limit covers the last entry having gone, and gives -1 for an empty list.
    m_ListPosition = std::min(position, kept - 1);
}

std::vector<std::unique_ptr<TreeStepItem>>& TreeStepModel::Siblings(const TreeStepItem& item)
{
    return item.m_Parent ? item.m_Parent->m_Children : m_TopLevel;
}

// Relies on m_Position being the item's index among its siblings, which AddItem and DeleteItem
// maintain.
TreeStepItem* TreeStepModel::NextSibling(const TreeStepItem& item)
{
    const auto& siblings = Siblings(item);
    const size_t next = static_cast<size_t>(item.m_Position) + 1;
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

TreeStepItem* TreeStepModel::PreviousSibling(const TreeStepItem& item)
{
    return item.m_Position > 0 ? Siblings(item)[item.m_Position - 1].get() : nullptr;
}

// Follows the first child at each level and expands the branches on the way, so the leaf can be
// seen. An image is its own leaf; a branch that ends without one gives nullptr.
TreeStepItem* TreeStepModel::FirstLeaf(TreeStepItem* item)
{
    while (item && !item->IsImage()) {
        Expand(*item, true);
        item = item->m_Children.empty() ? nullptr : item->m_Children.front().get();
    }
    return item;
}

TreeStepItem* TreeStepModel::LastLeaf(TreeStepItem* item)
{
    while (item && !item->IsImage()) {
        Expand(*item, true);
        item = item->m_Children.empty() ? nullptr : item->m_Children.back().get();
    }
    return item;
}

// The model keeps no expanded state of its own, so without a view this does nothing.
void TreeStepModel::Expand(TreeStepItem& item, bool expanded)
{
    if (m_View)
        m_View->ItemExpanded(item, expanded);
}

void TreeStepModel::SetHighlight(TreeStepItem& item, bool on)
{
    // The view is told only of real changes, so callers may set a highlight again freely.
    if (item.m_Highlighted == on)
        return;
    item.m_Highlighted = on;
    if (m_View)
        m_View->ItemChanged(item);
}

// m_ListPosition stays as it was; a caller that starts a new list sets it.
void TreeStepModel::ClearHighlights()
{
    for (TreeStepItem* item : m_Selection)
        SetHighlight(*item, false);
    m_Selection.clear();
}

// Ctrl adds the item to the list, Shift adds the run of siblings from m_Current to it, and a plain
// selection starts the list over. In each case the position ends on the newly added entry.
void TreeStepModel::OnSelectionChanged(TreeStepItem* item, int modifiers)
{
    if (!item)
        return;
    m_Caret = item;
    // A step made by playback moves the caret and the current item and runs the callback, but
    // leaves list and highlights alone.
    if (!m_Programmatic) {
        SetHighlight(*item, true);
        const auto highlightAtPosition = [this] {
            if (m_ListPosition >= 0 && m_ListPosition < static_cast<int>(m_Selection.size()))
                SetHighlight(*m_Selection[m_ListPosition], true);
        };
        if (modifiers & kControl) {
            m_Selection.push_back(item);
            highlightAtPosition();
            m_ListPosition = static_cast<int>(m_Selection.size()) - 1;
        } else if ((modifiers & kShift) && m_Current) {
            // A run of siblings only: another level or parent leaves the list alone.
            if (item->m_Level == m_Current->m_Level && item->m_Parent == m_Current->m_Parent) {
                highlightAtPosition();
                const bool onward = item->m_Position > m_Current->m_Position;
                if (item != m_Current) {
                    // Adds the items strictly between the two, in the direction walked: from
                    // position 1 to 4 it adds 2 and 3, from 4 to 1 it adds 3 and 2. The clicked
                    // item follows after the loop.
                    for (TreeStepItem* s = onward ? NextSibling(*m_Current) : PreviousSibling(*m_Current);
                         s && s != item; s = onward ? NextSibling(*s) : PreviousSibling(*s)) {
                        SetHighlight(*s, true);
                        m_Selection.push_back(s);
                    }
                }
                m_Selection.push_back(item);
                m_ListPosition = static_cast<int>(m_Selection.size()) - 1;
            }
        } else {
            ClearHighlights();
            // Highlighted again: clearing took it off when it was listed before.
            SetHighlight(*item, true);
            m_Selection.push_back(item);
            m_ListPosition = 0;
        }
    }
    // Set only after the list is built, because a Shift run is measured from the item that was
    // current before.
    m_Current = item;
    if (item->m_OnSelect)
        item->m_OnSelect(item->m_FirstImage, item->m_Values);
}

// The change is handled as one without modifiers, so unless m_Programmatic is set the list shrinks
// to this item.
void TreeStepModel::SelectInView(TreeStepItem& item)
{
    m_Caret = &item;
    if (m_View)
        m_View->CaretMoved(item);
    OnSelectionChanged(&item, kNoModifier);
}

// Returns 1 when the selection moved and 0 when there was no item or it was current already, in
// which case its callback does not run again.
int TreeStepModel::SelectTreeItem(TreeStepItem* item)
{
    if (!item || item == m_Current)
        return 0;
    m_Current = item;
    SelectInView(*item);
    return 1;
}

void TreeStepModel::SelectStepTarget(TreeStepItem& target)
{
    // Without this flag the first step would replace the list by its target, and playback would
    // lose the ranges it still has to go through.
    m_Programmatic = true;
    if (&target != m_Current) {
        m_Current = &target;
        SelectInView(target);
    }
    m_Programmatic = false;
}

// A single listed image would leave nothing to step through, so its phase becomes the range
// instead. A longer list, or an image without a parent, stays as it is.
void TreeStepModel::ReplaceSingleImageByItsPhase()
{
    if (m_Selection.size() != 1 || !m_Selection.front()->IsImage() || !m_Selection.front()->m_Parent)
        return;
    TreeStepItem* phase = m_Selection.front()->m_Parent;
    ClearHighlights();
    m_Selection.push_back(phase);
}

// Walks from m_Current, not from the start of `range`, whose level only decides how far the walk
// may go: level 0 is a set, level 1 a cycle, and a deeper one ends with its phase. A nullptr tells
// Step that the range is used up.
TreeStepItem* TreeStepModel::StepWithin(TreeStepItem* range, int count, bool forward)
{
    if (!range || range->IsImage() || !m_Current)
        return nullptr;
    // Standing on a branch, the first image below it is the target, whatever the count and
    // direction.
    if (!m_Current->IsImage())
        return FirstLeaf(m_Current);
    const auto onward = [this, forward](const TreeStepItem& item) {
        return forward ? NextSibling(item) : PreviousSibling(item);
    };
    TreeStepItem* image = m_Current;
    // Steps left over at the end of a phase are dropped: from the fourth of five images a count of
    // 3 leads to the first image of the next phase, not the second.
    for (int k = 0; k < count && image; ++k)
        image = onward(*image);
    if (image)
        return image;

    // The end of the phase: a cycle or set goes on in its next phase.
    TreeStepItem* phase = m_Current->m_Parent;
    if (!phase || (range->m_Level != 0 && range->m_Level != 1))
        return nullptr;
    TreeStepItem* nextPhase = onward(*phase);
    // A next phase without images is treated like none: a cycle ends here and a set looks at its
    // next cycle.
    if (nextPhase && !nextPhase->m_Children.empty()) {
        Expand(*nextPhase, true);
        return forward ? nextPhase->m_Children.front().get() : nextPhase->m_Children.back().get();
    }
    TreeStepItem* cycle = phase->m_Parent;
    if (range->m_Level != 0 || !cycle)
        return nullptr;
    // A set goes on in its next cycle.
    Expand(*cycle, false);
    TreeStepItem* nextCycle = onward(*cycle);
    if (!nextCycle)
        return nullptr;
    return forward ? FirstLeaf(nextCycle) : LastLeaf(nextCycle);
}

TreeStepItem* TreeStepModel::StepForwardWithin(TreeStepItem* range, int count)
{
    return StepWithin(range, count, true);
}

TreeStepItem* TreeStepModel::StepBackwardWithin(TreeStepItem* range, int count)
{
    return StepWithin(range, count, false);
}

// Finds the target without selecting it, but may already move m_ListPosition, change m_Current and
// expand or collapse branches. Flat stepping goes through the list itself, or through the siblings
// of m_Current when fewer than two entries are listed; otherwise it goes through the images inside
// the listed ranges.
TreeStepItem* TreeStepModel::Step(int count, bool wrap, bool flat, bool forward)
{
    const int size = static_cast<int>(m_Selection.size());
    // Wraps an index that ran off either end of the list; -1 when it may not.
    const auto wrapIndex = [&](int index) {
        if (index >= 0 && index < size)
            return index;
        if (!wrap)
            return -1;
        // The overshoot is not carried over: in a list of five, index 3 plus 3 wraps to 0, not to
        // 1.
        return forward ? 0 : size - 1;
    };

    if (flat && size >= 2) {
        const int index = wrapIndex(m_ListPosition + (forward ? count : -count));
        if (index < 0)
            return nullptr;
        m_ListPosition = index;
        return m_Selection[index];
    }
    if (flat) {
        if (!m_Current || count <= 0)
            return m_Current;
        TreeStepItem* item = m_Current;
        for (int k = 0; k < count; ++k) {
            TreeStepItem* next = forward ? NextSibling(*item) : PreviousSibling(*item);
            if (!next) {
                if (!wrap)
                    return nullptr;
                const auto& siblings = Siblings(*item);
                // Here wrapping happens step by step, so the rest of the count still applies:
                // among five siblings, position 3 plus 3 passes 4 and 0 and ends on 1.
                next = forward ? siblings.front().get() : siblings.back().get();
            }
            item = next;
        }
        return item;
    }

    ReplaceSingleImageByItsPhase();
    if (m_ListPosition < 0 || m_ListPosition >= static_cast<int>(m_Selection.size()))
        return nullptr;
    if (TreeStepItem* found = StepWithin(m_Selection[m_ListPosition], count, forward))
        return found;
    // One entry on, whatever the count. With a single entry and wrapping allowed this comes back
    // to the same range, which then starts again.
    const int index = wrapIndex(m_ListPosition + (forward ? 1 : -1));
    if (index < 0)
        return nullptr;
    m_ListPosition = index;
    TreeStepItem* entry = m_Selection[index];
    if (entry->IsImage())
        return entry;
    // The next listed range starts at its first image, whichever the direction.
    m_Current = entry;
    return StepWithin(entry, count, forward);
}

TreeStepItem* TreeStepModel::StepForward(int count, bool wrap, bool flat)
{
    return Step(count, wrap, flat, true);
}

TreeStepItem* TreeStepModel::StepBackward(int count, bool wrap, bool flat)
{
    return Step(count, wrap, flat, false);
}

// Returns 1 when a target was found, even if it is the current item, and -1 at the end.
int TreeStepModel::StepSelection(int count, bool wrap, bool forward, bool flat)
{
    TreeStepItem* target = Step(count, wrap, flat, forward);
    if (!target)
        return -1;
    SelectStepTarget(*target);
    return 1;
}

// Goes to the image at the same place in the neighbouring cycle: same phase position, same image
// position. If that cycle is shorter there, the result is -1 and the selection stays.
int TreeStepModel::StepCycle(bool forward)
{
    TreeStepItem* image = m_Current;
    TreeStepItem* phase = image ? image->m_Parent : nullptr;
    TreeStepItem* cycle = phase ? phase->m_Parent : nullptr;
    if (!cycle)
        return -1;
    TreeStepItem* otherCycle = forward ? NextSibling(*cycle) : PreviousSibling(*cycle);
    TreeStepItem* otherPhase = otherCycle ? ChildAt(*otherCycle, phase->m_Position) : nullptr;
    TreeStepItem* target = otherPhase ? ChildAt(*otherPhase, image->m_Position) : nullptr;
    if (!target)
        return -1;
    if (target != m_Current) {
        m_Current = target;
        // Not marked as programmatic, so the list now holds just this image.
        SelectInView(*target);
    }
    return 1;
}

void TreeStepModel::PreparePlayback(int count, bool wrap, bool flat)
{
    // Only asks whether a step is left; what the step moved stays moved.
    if (!Step(count, wrap, flat, true) && !m_Selection.empty()) {
        m_ListPosition = 0;
        SelectStepTarget(*m_Selection.front());
    }
    // Flat playback needs at least two entries to go through the list, so a shorter one is
    // replaced by the top-level items.
    if (flat && m_Selection.size() < 2) {
        m_Selection.clear();
        for (const auto& item : m_TopLevel)
            m_Selection.push_back(item.get());
    }
}

void TreeStepModel::GetSelectedImageIndices(std::vector<int>& indices) const
{
    // The set merges overlapping ranges and sorts them: 3 to 5 and 4 to 6 give 3, 4, 5, 6.
    std::set<int> covered;
    for (const TreeStepItem* item : m_Selection) {
        for (int index = item->m_FirstImage; index <= item->m_LastImage; ++index)
            covered.insert(index);
    }
    indices.assign(covered.begin(), covered.end());
}

void TreeStepModel::GetSelectedImageItems(std::vector<TreeStepItem*>& items) const
{
    std::vector<int> indices;
    GetSelectedImageIndices(indices);
    items.clear();
    // Items match the sorted indices one to one, so an index that no item starts with leaves a
    // nullptr in its place.
    for (int index : indices)
        items.push_back(FindItemByIndex(index));
}

void TreeStepModel::SelectImagesByIndex(const std::vector<int>& indices)
{
    ClearHighlights();
    for (int index : indices) {
        TreeStepItem* item = FindItemByIndex(index);
        // Unknown indices are passed over, and the position is set to 0 only when the first item
        // is found.
        if (!item)
            continue;
        if (m_Selection.empty())
            m_ListPosition = 0;
        m_Selection.push_back(item);
        for (TreeStepItem* ancestor = item->m_Parent; ancestor; ancestor = ancestor->m_Parent)
            Expand(*ancestor, true);
        SetHighlight(*item, true);
    }
}

TreeStepItem* TreeStepModel::FindItemByIndex(int index) const
{
    // In flat mode the top-level items are compared directly, whether or not they are images.
    if (m_FlatMode) {
        for (const auto& item : m_TopLevel) {
            if (item->m_FirstImage == index)
                return item.get();
        }
        return nullptr;
    }
    TreeStepItem* found = nullptr;
    ForEachImage(m_TopLevel, [&](TreeStepItem& image) {
        // The walk cannot stop early, so the check on `found` is what keeps the first match in
        // tree order.
        if (!found && image.m_FirstImage == index)
            found = &image;
    });
    return found;
}

// Several images can share an index; both vectors grow together, so entry i of each describes the
// same image.
void TreeStepModel::FindImagesByIndex(int index, std::vector<TreeStepItem*>& items,
                                      std::vector<int>& phasePositions) const
{
    items.clear();
    phasePositions.clear();
    ForEachImage(m_TopLevel, [&](TreeStepItem& image) {
        if (image.m_FirstImage != index)
            return;
        items.push_back(&image);
        phasePositions.push_back(image.m_Parent->m_Position);
    });
}

// Compares phase positions, not the phases themselves, so the two images may lie in different
// cycles. Without a common position the first image for `a` is returned, or nullptr if it has
// none.
TreeStepItem* TreeStepModel::FindImageInSamePhase(int a, int b) const
{
    std::vector<TreeStepItem*> itemsA, itemsB;
    std::vector<int> phasesA, phasesB;
    FindImagesByIndex(a, itemsA, phasesA);
    FindImagesByIndex(b, itemsB, phasesB);
    for (size_t i = 0; i < itemsA.size(); ++i) {
        if (std::find(phasesB.begin(), phasesB.end(), phasesA[i]) != phasesB.end())
            return itemsA[i];
    }
    return itemsA.empty() ? nullptr : itemsA.front();
}

} // namespace controls
