#pragma once

#include <QLayout>

#include <vector>

namespace controls {

// Lays its widgets out side by side, each at least as wide as it must be and
// the spare width shared by their stretch factors; where they do not all fit
// across, the last ones start a row of their own below. The rows share the
// height beyond what each needs. Its height follows its width, so a scrolled
// page grows instead of being cut or scrolled sideways: a window of columns
// that fits a narrow screen by wrapping its last column under the others.
class WrapRowLayout final : public QLayout
{
public:
    explicit WrapRowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~WrapRowLayout() override;

    void addWidget(QWidget* widget, int stretch);
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_Items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry
    {
        QLayoutItem* item;
        int stretch;
    };
    // One row as placed in a width: its entries and their widths.
    struct Row
    {
        std::vector<const Entry*> entries;
        std::vector<int> widths;
        int height = 0; // the least the row needs
    };
    std::vector<Row> Rows(int width) const;

    std::vector<Entry> m_Items;
    int m_Spacing;
};

} // namespace controls
