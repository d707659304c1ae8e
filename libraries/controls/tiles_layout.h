#pragma once

#include <QLayout>

#include <vector>

namespace controls {

// Lays like widgets (graphs) out as tiles: side by side as long as each keeps
// its least width, else in as few even rows as that takes (four graphs on a
// narrow screen: two rows of two). The tiles share the room; a hidden one
// takes no place. Its height follows its width, so a scrolled page grows
// instead of squeezing the tiles.
class TilesLayout final : public QLayout
{
public:
    explicit TilesLayout(QWidget* parent = nullptr, int spacing = 6);
    ~TilesLayout() override;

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
    std::vector<QLayoutItem*> Shown() const;
    // The least size any shown tile needs.
    QSize TileMinimum() const;
    // Columns of tiles in a row at that width.
    int Columns(int width, int tiles) const;

    std::vector<QLayoutItem*> m_Items;
    int m_Spacing;
};

} // namespace controls
