#pragma once

#include <QLayout>

#include <vector>

namespace controls {

// Lays its widgets out in rows, left to right, starting a new row where the
// next one would pass the right edge: a tool bar of groups that fits a narrow
// window by wrapping instead of widening it. Its height follows its width.
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_Items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when `place` is false); returns the height used.
    int Arrange(const QRect& rect, bool place) const;

    std::vector<QLayoutItem*> m_Items;
    int m_Spacing;
};

} // namespace controls
