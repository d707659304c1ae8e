/*
 * Draws list lines each in a colour of its own. Adding a line stores the colour in the item under
 * a custom role; the delegate reads it back at paint time, turns it with the palette and the
 * line's state into a fill and a text colour, and paints fill, focus frame and text in that order.
 */
#include "controls/color_list_box.h"

#include "controls/core/veltrane_colors.h"
#include "orbisk-qt/image_painter.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

namespace controls {
namespace {

constexpr int kColorRole = Qt::UserRole;

class ColorLineDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // As high as a menu's check mark, and never lower than the text.
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        // The larger of the two wins: a 13 pixel indicator with a 16 pixel font gives a 16 pixel
        // line.
        const int height = std::max(style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget),
                                    option.fontMetrics.height());
        return {QStyledItemDelegate::sizeHint(option, index).width(), height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette& palette = option.palette;
        const SystemColors system{orbisk::ToColorRef(palette.color(QPalette::Base)),
                                  orbisk::ToColorRef(palette.color(QPalette::Text)),
                                  orbisk::ToColorRef(palette.color(QPalette::HighlightedText)),
                                  orbisk::ToColorRef(palette.color(QPalette::Disabled, QPalette::Text))};
        const ColorListLineLook look =
            ColorListLine(index.data(kColorRole).toUInt(), option.state & QStyle::State_Selected,
                          option.state & QStyle::State_Enabled, system);
        painter->save();
        painter->fillRect(option.rect, orbisk::ToQColor(look.fill));
        // The focus frame comes after the fill, which would otherwise cover it.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
        painter->setPen(orbisk::ToQColor(look.text));
        painter->setFont(option.font);
        painter->drawText(option.rect,
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

CColorListBox::CColorListBox(QWidget* parent) : QListWidget(parent)
{
    // A view does not take ownership of its delegate, so the list is made the parent that deletes
    // it.
    setItemDelegate(new ColorLineDelegate(this));
    setUniformItemSizes(true);
}

int CColorListBox::AddString(const QString& text, orbisk::ColorRef color)
{
    auto* line = new QListWidgetItem(text);
    line->setData(kColorRole, color);
    addItem(line);
    // Asked of the list after the insertion, so the index also holds where a sorted list puts the
    // line elsewhere than last.
    return row(line);
}

orbisk::ColorRef CColorListBox::LineColor(int index) const
{
    const QListWidgetItem* line = item(index);
    // An index outside the list has no item and gives 0, which a caller cannot tell from a black
    // line.
    return line ? line->data(kColorRole).toUInt() : 0;
}

} // namespace controls
