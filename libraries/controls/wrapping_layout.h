#pragma once

#include <QLayout>

#include <vector>

namespace controls {

// The base of the layouts whose height follows their width (they wrap their
// items into rows): it keeps the items, each with its stretch, and leaves to
// each layout only how its shown items take a width.
class WrappingLayout : public QLayout
{
public:
    ~WrappingLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_Entries.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The widest shown item alone on its row.
    QSize minimumSize() const override;
    // Every shown item side by side.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

protected:
    WrappingLayout(QWidget* parent, int spacing);

    struct Entry
    {
        QLayoutItem* item;
        int stretch;
    };
    void AddEntry(QLayoutItem* item, int stretch);
    // The entries in order, without the hidden ones, which take no place.
    std::vector<Entry> Shown() const;
    // The least size any shown item needs.
    QSize ShownMinimum() const;
    int Spacing() const { return m_Spacing; }

private:
    // The height the shown items take at that width, margins aside.
    virtual int ContentHeight(int width) const = 0;
    // Places the shown items in the area within the margins.
    virtual void Place(const QRect& area) const = 0;
    QSize WithMargins(const QSize& size) const;

    std::vector<Entry> m_Entries;
    int m_Spacing;
};

} // namespace controls
