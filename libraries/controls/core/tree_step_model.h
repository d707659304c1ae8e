#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace controls {

class TreeStepModel;

// One item of an image tree: a set (level 0), cycle (1), phase (2) or image
// (3), or an image at the top level of a flat tree. It covers the images
// first..last and carries four numbers of its creator (set, cycle, phase,
// repeat), which the tree hands to the selection callback.
class TreeStepItem
{
public:
    using Values = std::array<int, 4>;
    using SelectCallback = std::function<void(int firstImage, const Values& values)>;

    TreeStepItem(std::string text, int firstImage, int lastImage, Values values = {},
                 SelectCallback onSelect = {});

    const std::string& Text() const { return m_Text; }
    int FirstImage() const { return m_FirstImage; }
    int LastImage() const { return m_LastImage; }
    const Values& GetValues() const { return m_Values; }

    TreeStepItem* Parent() const { return m_Parent; }
    // 0 at the top level, else the parent's level + 1.
    int Level() const { return m_Level; }
    // Index among the parent's children (or the top-level items).
    int Position() const { return m_Position; }
    const std::vector<std::unique_ptr<TreeStepItem>>& Children() const { return m_Children; }
    bool IsImage() const { return m_Level == 3; }
    // Shown in the highlight colours: a member of the multi-selection.
    bool Highlighted() const { return m_Highlighted; }

private:
    friend class TreeStepModel;

    std::string m_Text;
    int m_FirstImage;
    int m_LastImage;
    Values m_Values;
    SelectCallback m_OnSelect;
    TreeStepItem* m_Parent = nullptr;
    int m_Level = 0;
    int m_Position = 0;
    std::vector<std::unique_ptr<TreeStepItem>> m_Children;
    bool m_Highlighted = false;
};

// What the model asks of the window that shows it.
class TreeStepView
{
public:
    virtual ~TreeStepView() = default;
    virtual void ItemAdded(TreeStepItem& item) = 0;
    // Before the item goes; its children have gone already.
    virtual void ItemRemoved(TreeStepItem& item) = 0;
    // Its highlight changed.
    virtual void ItemChanged(TreeStepItem& item) = 0;
    virtual void ItemExpanded(TreeStepItem& item, bool expanded) = 0;
    // The view's own selection (the caret) moves to the item.
    virtual void CaretMoved(TreeStepItem& item) = 0;
};

// The rules of the image tree of the review browser, apart from any window:
// the items, the current item, the multi-selection list (with repeats, and a
// position in it that stepping and playback move) and the stepping through
// the images of a set, cycle or phase or of a flat list.
class TreeStepModel
{
public:
    enum Modifier
    {
        kNoModifier = 0,
        kControl = 1,
        kShift = 2,
    };

    TreeStepModel() = default;
    TreeStepModel(const TreeStepModel&) = delete;
    TreeStepModel& operator=(const TreeStepModel&) = delete;

    void SetView(TreeStepView* view) { m_View = view; }

    // Appends the item under `parent` (or at the top level); the model owns it.
    TreeStepItem& AddItem(std::unique_ptr<TreeStepItem> item, TreeStepItem* parent = nullptr);
    // Removes the item and its children from the tree, the multi-selection
    // and the current item.
    void DeleteItem(TreeStepItem& item);
    void DeleteAllItems();

    const std::vector<std::unique_ptr<TreeStepItem>>& TopLevelItems() const { return m_TopLevel; }
    TreeStepItem* CurrentItem() const { return m_Current; }
    // The view's own selection.
    TreeStepItem* Caret() const { return m_Caret; }
    const std::vector<TreeStepItem*>& MultiSelection() const { return m_Selection; }
    int ListPosition() const { return m_ListPosition; }

    // A flat tree holds images at its top level (imported images).
    void SetFlatMode(bool flat) { m_FlatMode = flat; }
    bool FlatMode() const { return m_FlatMode; }

    void SetHighlight(TreeStepItem& item, bool on);
    // Un-highlights and empties the multi-selection; the list position stays.
    void ClearHighlights();

    // The user moved the view's selection to `item`, with these modifiers:
    // Ctrl adds it to the multi-selection, Shift adds the run of siblings up
    // to it, neither makes it the whole multi-selection. Its callback runs.
    void OnSelectionChanged(TreeStepItem* item, int modifiers);
    // Makes the item current and selects it in the view; 0 when it is none or
    // current already.
    int SelectTreeItem(TreeStepItem* item);

    // The next (previous) image `count` steps on, through the multi-selection
    // list when it holds two or more entries, else within the listed set,
    // cycle or phase; wraps to the start (end) when asked. None at the end.
    TreeStepItem* StepForward(int count, bool wrap, bool flat);
    TreeStepItem* StepBackward(int count, bool wrap, bool flat);
    TreeStepItem* StepForwardWithin(TreeStepItem* range, int count);
    TreeStepItem* StepBackwardWithin(TreeStepItem* range, int count);
    // Selects the image StepForward or StepBackward finds: 1, or -1 when none.
    int StepSelection(int count, bool wrap, bool forward, bool flat);
    // Selects the image at the same place in the next (previous) cycle: 1, or -1.
    int StepCycle(bool forward);
    // Makes the first listed item current when no step is left; a flat tree
    // with fewer than two listed items plays all its items.
    void PreparePlayback(int count, bool wrap, bool flat);

    // The images the multi-selection covers, ascending, each once.
    void GetSelectedImageIndices(std::vector<int>& indices) const;
    // The item of each of those images (none where no item shows it).
    void GetSelectedImageItems(std::vector<TreeStepItem*>& items) const;
    // Makes the images' items the multi-selection, highlighted and expanded
    // to; the view's selection stays.
    void SelectImagesByIndex(const std::vector<int>& indices);
    // The first image item that starts at `index`.
    TreeStepItem* FindItemByIndex(int index) const;
    // Every image item that starts at `index`, with its phase's position in its cycle.
    void FindImagesByIndex(int index, std::vector<TreeStepItem*>& items,
                           std::vector<int>& phasePositions) const;
    // The item of image a in a phase at the same position as one of image b's;
    // else a's first item.
    TreeStepItem* FindImageInSamePhase(int a, int b) const;

private:
    std::vector<std::unique_ptr<TreeStepItem>>& Siblings(const TreeStepItem& item);
    TreeStepItem* NextSibling(const TreeStepItem& item);
    TreeStepItem* PreviousSibling(const TreeStepItem& item);
    TreeStepItem* FirstLeaf(TreeStepItem* item);
    TreeStepItem* LastLeaf(TreeStepItem* item);
    void Expand(TreeStepItem& item, bool expanded);
    void ReplaceSingleImageByItsPhase();
    TreeStepItem* StepWithin(TreeStepItem* range, int count, bool forward);
    TreeStepItem* Step(int count, bool wrap, bool flat, bool forward);
    // Selects `item` in the view, which runs the selection change.
    void SelectInView(TreeStepItem& item);
    // Selects `target` as a step does: the multi-selection stays.
    void SelectStepTarget(TreeStepItem& target);
    void Forget(TreeStepItem& item);

    TreeStepView* m_View = nullptr;
    std::vector<std::unique_ptr<TreeStepItem>> m_TopLevel;
    TreeStepItem* m_Current = nullptr;
    TreeStepItem* m_Caret = nullptr;
    std::vector<TreeStepItem*> m_Selection;
    int m_ListPosition = -1;
    bool m_Programmatic = false;
    bool m_FlatMode = false;
};

} // namespace controls
