/*
 * Measures a window as laid out on screen and reports what a person could not read or reach: text
 * too big for its widget, widgets cut off by a container, overlaps, sideways scrolling and a
 * window beyond its screen. LayoutAudit::Audit drives it: it checks the window against its screen,
 * passes the window and its children in sight to AuditWidget, then compares widgets of different
 * containers. AuditWidget picks the check by the widget's type; the free Check functions only
 * append sentences to a shared problem list, which AuditWidget turns into findings under the
 * widget's path. The window must be visible, since the checks read real sizes. Nearly all
 * comparisons grant kSlack pixels for rounding.
 */
#include "window_checks/layout_audit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace window_checks {
namespace {

// A pixel of rounding is not a fault a person sees.
constexpr int kSlack = 1;

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString Quoted(QString text)
{
    // FormatFindings puts one finding on a line, so a text's own line breaks must not get through.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A text of 40 characters stays whole; one of 41 becomes its first 37 and three dots, 40
    // again.
    if (text.size() > 40)
        text = text.left(37) + QStringLiteral("...");
    return QStringLiteral("'%1'").arg(text);
}

// The room a text takes in a font, its line breaks kept and a mnemonic's & taken out.
QSize TextSize(const QFont& font, const QString& text)
{
    // Without a wrap flag only the text's own line breaks start a new line, so the huge rectangle
    // does not shape the result.
    return QFontMetrics(font).boundingRect(QRect(0, 0, 100000, 100000), Qt::TextShowMnemonic, text).size();
}

// The room a text takes broken at words into lines at most `width` wide: its
// widest word across, its lines down.
QSize WrappedTextSize(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    // Wrapping at words never breaks inside one, so the widest word is the least width the text
    // can do with, whatever `width` is.
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // Callers take margins off a cell's width, which can leave zero or less; the height is then
    // measured at a width of 1.
    return {widest,
            metrics.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text).height()};
}

// A text wraps where its alignment says so, as a heading's does.
bool WrapsByAlignment(const QVariant& alignment)
{
    // The wrap flag travels in the same integer as the alignment flags, so a model can add it to
    // what it returns for the alignment role. An invalid value means the model has no say, and the
    // text does not wrap.
    return alignment.isValid() && (alignment.toInt() & Qt::TextWordWrap);
}

// The text that tells a widget from its like in WidgetPath. It is empty for other kinds, and the
// path then falls back on the object name.
QString ShownText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
        return box->title();
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return combo->currentText();
    return {};
}

// A widget of Qt's that shows something a person reads or uses: its size and place matter.
bool IsContentWidget(const QWidget& widget)
{
    // A label with neither text nor picture shows nothing, so it may be squeezed to nothing or lie
    // under another widget without a finding.
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    // Derived classes match too: a header is an item view, and a check box is a button. A group
    // box counts although it holds other content, so the overlap checks must leave out a widget's
    // ancestors.
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QSlider*>(&widget) ||
           qobject_cast<const QProgressBar*>(&widget) || qobject_cast<const QTabBar*>(&widget) ||
           qobject_cast<const QGroupBox*>(&widget);
}

// Widgets inside a scroll area's viewport are reached by scrolling, as far
// as its scroll bars go.
const QAbstractScrollArea* AreaOfViewport(const QWidget& widget)
{
    // An area's scroll bars are its descendants as well, but they do not scroll; only the viewport
    // itself gets the scrolling treatment.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget ? area : nullptr;
}

// How far a scroll bar can still move down and up; nothing where the area
// never shows it (a workspace shows no scroll bars by default).
std::pair<int, int> ScrollRoom(const QScrollBar* bar, Qt::ScrollBarPolicy policy)
{
    // A bar that is switched off can still have a range, but nobody can move it, so it counts as
    // no room at all.
    if (!bar || policy == Qt::ScrollBarAlwaysOff)
        return {0, 0};
    // For a range of 0 to 300 at value 100 this gives {200, 100}: 200 further on, 100 back.
    return {bar->maximum() - bar->value(), bar->value() - bar->minimum()};
}

// Whether the parts of `shown` outside the viewport's `room` can be scrolled
// into view.
bool ScrollsInto(const QAbstractScrollArea& area, const QRect& shown, const QRect& room)
{
    // ScrollRoom gives the way forward first, which is right or down, and the way back second; the
    // names here follow that order.
    const auto [right, left] = ScrollRoom(area.horizontalScrollBar(), area.horizontalScrollBarPolicy());
    const auto [down, up] = ScrollRoom(area.verticalScrollBar(), area.verticalScrollBarPolicy());
    // Each edge is judged alone, so a widget larger than the viewport passes if each of its sides
    // can be reached in turn. With a viewport from 0 to 199 and a widget ending at 349, the bar
    // must have 150 px left to the right, less the slack.
    return shown.right() - room.right() <= right + kSlack && room.left() - shown.left() <= left + kSlack &&
           shown.bottom() - room.bottom() <= down + kSlack && room.top() - shown.top() <= up + kSlack;
}

// Where a viewport `room` shows `shown` once its scroll bars bring it in:
// at the edge it lay beyond, as much of it as the viewport holds.
QRect ScrolledInto(QRect shown, const QRect& room)
{
    // The right edge goes before the left, and the bottom before the top, so that a widget too
    // large for the room ends up showing its start. In a room of 0 to 99, a widget at 50 to 249
    // moves to -100 to 99, then to 0 to 199, and is clipped to 0 to 99; one at 150 to 179 simply
    // moves to 70 to 99.
    if (shown.right() > room.right())
        shown.moveRight(room.right());
    if (shown.left() < room.left())
        shown.moveLeft(room.left());
    if (shown.bottom() > room.bottom())
        shown.moveBottom(room.bottom());
    if (shown.top() < room.top())
        shown.moveTop(room.top());
    return shown & room;
}

void CheckLabel(const QLabel& label, std::vector<QString>& problems)
{
    // A label with a picture is not measured here; only text is.
    if (label.text().isEmpty() || !label.pixmap().isNull())
        return;
    // Wrapped text adapts to the width it is given, so only its height at the present width can
    // fall short.
    if (label.wordWrap()) {
        const int needed = label.heightForWidth(label.width());
        if (needed > label.height() + kSlack)
            problems.push_back(QStringLiteral("text %1 needs %2 px height, has %3")
                                   .arg(Quoted(label.text()))
                                   .arg(needed)
                                   .arg(label.height()));
        return;
    }
    // The label's own minimum counts its margins and frame besides the text, so it is compared
    // with the label's whole size.
    const QSize needed = label.minimumSizeHint();
    if (needed.width() > label.width() + kSlack || needed.height() > label.height() + kSlack)
        problems.push_back(QStringLiteral("text %1 needs %2, has %3")
                               .arg(Quoted(label.text()), SizeText(needed), SizeText(label.size())));
}

// Compares the text with the room the kind of button leaves for it. A kind without a branch below
// is measured against its whole rectangle.
void CheckButton(const QAbstractButton& button, std::vector<QString>& problems)
{
    if (button.text().isEmpty())
        return;
    QSize needed = TextSize(button.font(), button.text());
    QRect room = button.rect();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        // The style works out the contents from an option, not from the button, so the text and
        // icon have to be copied in before asking for the rectangle.
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        // The icon shares the contents with the text: a 16 px icon adds 20 px to the width needed,
        // its own and a gap of 4.
        if (!push->icon().isNull())
            needed.rwidth() += push->iconSize().width() + 4;
    } else if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
        // The indicator and its spacing come before the text.
        needed = button.sizeHint();
    } else if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        // Such a button does not draw its text, so the text's length does not matter. Without an
        // icon it goes on to be measured.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return;
        room = button.rect().adjusted(3, 3, -3, -3);
    }
    if (needed.width() > room.width() + kSlack || needed.height() > room.height() + kSlack)
        problems.push_back(QStringLiteral("text %1 needs %2, has %3")
                               .arg(Quoted(button.text()), SizeText(needed), SizeText(room.size())));
}

void CheckGroupBox(const QGroupBox& box, std::vector<QString>& problems)
{
    if (box.title().isEmpty())
        return;
    // A title 100 px wide needs 116 px; with the slack a box of 115 px passes and one of 114 is
    // reported.
    const int needed = TextSize(box.font(), box.title()).width() + 16;
    if (needed > box.width() + kSlack)
        problems.push_back(QStringLiteral("title %1 needs %2 px, has %3")
                               .arg(Quoted(box.title()))
                               .arg(needed)
                               .arg(box.width()));
}

// Looks only at the entry now selected, not at longer ones in the list, and at whether the font
// fits the height.
void CheckComboBox(const QComboBox& combo, std::vector<QString>& problems)
{
    const QFontMetrics metrics(combo.font());
    // The width of a scroll bar in this style stands for that of the drop-down arrow.
    const int arrow = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
    const int needed = metrics.horizontalAdvance(combo.currentText()) + arrow + 10;
    if (!combo.currentText().isEmpty() && needed > combo.width() + kSlack)
        problems.push_back(QStringLiteral("text %1 needs %2 px, has %3")
                               .arg(Quoted(combo.currentText()))
                               .arg(needed)
                               .arg(combo.width()));
    // The height is checked even with no entry selected, since a box too low will cut whichever
    // entry comes later.
    if (metrics.height() > combo.height() + kSlack)
        problems.push_back(
            QStringLiteral("%1 px high, its font %2").arg(combo.height()).arg(metrics.height()));
}

// Serves line edits and spin boxes alike. It needs no text, so an empty field that is too low is
// found too.
void CheckEditHeight(const QWidget& edit, std::vector<QString>& problems)
{
    const int font = QFontMetrics(edit.font()).height();
    if (font > edit.height() + kSlack)
        problems.push_back(QStringLiteral("%1 px high, its font %2").arg(edit.height()).arg(font));
}

// A line edit keeps this much room on each side of its text, inside its
// frame and text margins (as Qt draws it).
constexpr int kLineEditTextMargin = 2;

// The text shown whole between the frame and margins; a spin box's value is
// its inner line edit's text.
void CheckEditText(const QLineEdit& edit, std::vector<QString>& problems)
{
    // A file's path longer than its field scrolls to its end, as a person expects.
    const QString text = edit.displayText();
    // The displayed text is what is measured, so a password field is judged by its mask characters
    // and not by what was typed.
    if (text.isEmpty() || QDir::isAbsolutePath(text))
        return;
    // An edit with its frame turned off has none to subtract.
    const int frame =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit) : 0;
    // Only the sides are narrowed, as the height is left to CheckEditHeight. An edit 100 px wide
    // with a frame of 1 and no other margins leaves 100 - 2 * (1 + 2) = 94 px for its text.
    const QRect room = edit.contentsRect()
                           .marginsRemoved(edit.textMargins())
                           .adjusted(frame + kLineEditTextMargin, 0, -frame - kLineEditTextMargin, 0);
    const int needed = QFontMetrics(edit.font()).horizontalAdvance(text);
    if (needed > room.width() + kSlack)
        problems.push_back(
            QStringLiteral("text %1 needs %2 px, has %3").arg(Quoted(text)).arg(needed).arg(room.width()));
}

void CheckTabBar(const QTabBar& bar, std::vector<QString>& problems)
{
    // The space the style adds across a tab besides its text.
    const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i))
            continue;
        const QRect tab = bar.tabRect(i);
        const QString text = bar.tabText(i);
        // When the tabs do not fit, some lie partly or wholly beyond the bar. Such a tab gets this
        // one finding and its text is not measured as well.
        if (!bar.rect().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(tab)) {
            problems.push_back(QStringLiteral("tab %1 lies outside the bar's %2: the tabs do not fit")
                                   .arg(Quoted(text), SizeText(bar.size())));
            continue;
        }
        int needed = TextSize(bar.font(), text).width() + space;
        if (!bar.tabIcon(i).isNull())
            needed += bar.iconSize().width() + 4;
        // A tab can carry a widget on either side, such as a close button, which takes its width
        // and a gap from the text.
        for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (const QWidget* button = bar.tabButton(i, side); button && button->isVisible())
                needed += button->width() + 4;
        if (needed > tab.width() + 2 * kSlack)
            problems.push_back(
                QStringLiteral("tab %1 needs %2 px, has %3").arg(Quoted(text)).arg(needed).arg(tab.width()));
    }
}

// Checks the headings in view along a row or column header. Width and height swap their sources
// with the orientation, as a section's size runs along the header and the other measure is the
// header's own.
void CheckHeader(const QHeaderView& header, std::vector<QString>& problems)
{
    const QAbstractItemModel* model = header.model();
    if (!model || !header.isVisible())
        return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const bool across = header.orientation() == Qt::Horizontal;
    // The length in view along the header, used to tell which sections are scrolled out of it.
    const int length = across ? header.viewport()->width() : header.viewport()->height();
    for (int logical = 0; logical < header.count(); ++logical) {
        if (header.isSectionHidden(logical) || header.sectionSize(logical) == 0)
            continue;
        // The position is relative to the viewport and turns negative as the header scrolls. A
        // section of 60 px at -80 ends at -20 and is skipped; at -30 it still shows in part and is
        // checked at its full size.
        const int at = header.sectionViewportPosition(logical);
        if (at >= length || at + header.sectionSize(logical) <= 0)
            continue;
        const QString text = model->headerData(logical, header.orientation(), Qt::DisplayRole).toString();
        // A model may give a heading its own font, such as a bold one, which takes more room than
        // the header's.
        const QVariant fontData = model->headerData(logical, header.orientation(), Qt::FontRole);
        const QFont font = fontData.canConvert<QFont>() ? fontData.value<QFont>() : header.font();
        const int width = across ? header.sectionSize(logical) : header.width();
        const int height = across ? header.height() : header.sectionSize(logical);
        // The model's alignment decides whether the heading wraps; the header's default counts
        // only when the model gives none.
        const QVariant alignment = model->headerData(logical, header.orientation(), Qt::TextAlignmentRole);
        // An empty heading is measured as a space, so that a header too low for one line of its
        // font is still found.
        const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
        const QSize textSize =
            WrapsByAlignment(alignment.isValid() ? alignment : QVariant(header.defaultAlignment().toInt()))
                ? WrappedTextSize(font, shown, width - 2 * margin)
                : TextSize(font, shown);
        // For a wrapped heading this width is that of its widest word, so it is reported only when
        // a single word does not fit between the margins.
        if (!text.isEmpty() && textSize.width() + 2 * margin > width + kSlack)
            problems.push_back(QStringLiteral("heading %1 needs %2 px, has %3")
                                   .arg(Quoted(text))
                                   .arg(textSize.width() + 2 * margin)
                                   .arg(width));
        if (textSize.height() > height + kSlack)
            problems.push_back(QStringLiteral("heading %1 is %2 px high, its text %3")
                                   .arg(Quoted(text))
                                   .arg(height)
                                   .arg(textSize.height()));
    }
}

// A table of a few columns, names and values, reads whole across: one that
// scrolls sideways hides part of every row.
constexpr int kFewColumns = 3;

// Qt's table, tree and list views each have a word wrap setting of their own, with none in their
// common base, so each kind is asked in turn. For other views only a cell's alignment can make its
// text wrap.
bool ViewWrapsWords(const QAbstractItemView& view)
{
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return table->wordWrap();
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->wordWrap();
    if (const auto* list = qobject_cast<const QListView*>(&view))
        return list->wordWrap();
    return false;
}

// Measures the cells in view against their texts. Only rows directly under the root index are
// visited, so the children of a tree's branches are not.
void CheckItemView(const QAbstractItemView& view, std::vector<QString>& problems)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return;
    // Sideways scrolling is reported here for narrow tables only; CheckSidewaysScrolling leaves
    // item views alone.
    if (const QScrollBar* bar = view.horizontalScrollBar();
        bar && bar->isVisible() && bar->maximum() > 0 && model->columnCount(view.rootIndex()) <= kFewColumns)
        problems.push_back(QStringLiteral("a table of %1 columns that scrolls sideways")
                               .arg(model->columnCount(view.rootIndex())));
    const QRect viewport = view.viewport()->rect();
    // Qt's usual item delegate keeps this margin on each side of the text: the style's focus frame
    // margin and one pixel more.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const bool wraps = ViewWrapsWords(view);
    // The cap keeps the audit of a long table short. Rows are counted from the model's first, not
    // from the first in view.
    const int rows = std::min(model->rowCount(view.rootIndex()), kAuditedRows);
    const int columns = model->columnCount(view.rootIndex());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, view.rootIndex());
            // A hidden cell has an empty rectangle and one scrolled away misses the viewport. A
            // cell that shows only in part is still measured by its full size.
            const QRect cell = view.visualRect(index);
            if (cell.isEmpty() || !viewport.intersects(cell))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            const QVariant fontData = index.data(Qt::FontRole);
            const QFont font = fontData.canConvert<QFont>() ? fontData.value<QFont>() : view.font();
            // A space stands in for an empty text, so a row too low for its font is found before
            // anything is entered in it.
            const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
            const QSize textSize = wraps || WrapsByAlignment(index.data(Qt::TextAlignmentRole))
                                       ? WrappedTextSize(font, shown, cell.width() - 2 * margin)
                                       : TextSize(font, shown);
            const QString where = QStringLiteral("row %1 column %2").arg(row).arg(column);
            // Height comes first, and a cell that fails it is not measured across, so a cell
            // yields one finding at most.
            if (textSize.height() > cell.height() + kSlack) {
                problems.push_back(QStringLiteral("%1 %2 is %3 px high, its text %4")
                                       .arg(where, text.isEmpty() ? QString() : Quoted(text))
                                       .arg(cell.height())
                                       .arg(textSize.height()));
                continue;
            }
            if (text.isEmpty())
                continue;
            // A decoration and a check box stand beside the text and take from its width. With a
            // text of 60 px, margins of 3, a view's icon size of 16 and no check box, the cell
            // needs 60 + 6 + 20 = 86 px.
            int needed = textSize.width() + 2 * margin;
            // A view whose icon size was never set has an invalid one; a flat 20 px is then
            // allowed for the icon and its gap.
            if (!index.data(Qt::DecorationRole).isNull())
                needed += view.iconSize().isValid() ? view.iconSize().width() + 4 : 20;
            // A valid check state, unchecked included, is what makes a cell draw a check box.
            if (index.data(Qt::CheckStateRole).isValid())
                needed += view.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) + 4;
            if (needed > cell.width() + kSlack)
                problems.push_back(QStringLiteral("%1 %2 needs %3 px, has %4")
                                       .arg(where, Quoted(text))
                                       .arg(needed)
                                       .arg(cell.width()));
        }
    }
}

// Finds the first container that hides part of a widget. AuditWidget calls it before the text
// checks and skips those when it reports something, because the text of a widget that is cut off
// or has no size would only repeat the fault.
void CheckPlace(const QWidget& widget, const QWidget& window, std::vector<QString>& problems)
{
    if (widget.width() <= kSlack || widget.height() <= kSlack) {
        problems.push_back(QStringLiteral("shows content but is %1").arg(SizeText(widget.size())));
        return;
    }
    // Walk up in window coordinates: each parent cuts what lies outside it,
    // but a scroll area's viewport only what its scroll bars cannot reach.
    QRect shown(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    // Kept for the message, since `shown` shrinks or moves on the way up.
    const QRect whole = shown;
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        // The window is the origin of these coordinates, so it starts at (0, 0) by definition;
        // other parents are mapped to it.
        const QRect room(parent == &window ? QPoint(0, 0) : parent->mapTo(&window, QPoint(0, 0)),
                         parent->size());
        const QRect kept = shown & room;
        const QAbstractScrollArea* area = AreaOfViewport(*parent);
        // For a viewport, lying outside is no fault as long as the bars reach it. A label 100 px
        // wide at 250, in a viewport 200 px wide at 0, needs 150 px of scrolling; if the bar has
        // that, the label goes on up the walk as lying at 100 to 199.
        const bool cut =
            area ? !ScrollsInto(*area, shown, room)
                 : kept.width() + kSlack < shown.width() || kept.height() + kSlack < shown.height();
        if (cut) {
            // The scroll area is named instead of its viewport, which is an inner widget of Qt's.
            // One finding is enough: the parents further up would cut the same widget again.
            problems.push_back(
                QStringLiteral("is cut off by %1: %2 of %3 show")
                    .arg(WidgetPath(area ? *static_cast<const QWidget*>(area) : *parent, &window),
                         SizeText(kept.size()), SizeText(whole.size())));
            return;
        }
        // What the viewport shows, once scrolled to it, is what its own
        // parents may cut further.
        shown = area ? ScrolledInto(shown, room) : kept;
        // The audited window may itself be a child widget, so the walk has to stop here and not at
        // the top of the parents.
        if (parent == &window)
            break;
    }
}

// Limited to areas that hold widgets. Item views have their own rule in CheckItemView, and in
// others, such as text editors, scrolling sideways is not reported.
void CheckSidewaysScrolling(const QAbstractScrollArea& area, std::vector<QString>& problems)
{
    if (!qobject_cast<const QScrollArea*>(&area) && !qobject_cast<const QMdiArea*>(&area))
        return;
    const QScrollBar* bar = area.horizontalScrollBar();
    // In these areas the bar counts in pixels from zero, so its maximum is how much wider the
    // content is than the view.
    if (bar && bar->isVisible() && bar->maximum() > 0)
        problems.push_back(QStringLiteral("scrolls sideways: %1 px more than its %2 px view")
                               .arg(bar->maximum())
                               .arg(area.viewport()->width()));
}

void CheckWindowOnScreen(const QWidget& window, std::vector<QString>& problems)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    // The room left by the desktop's own panels is compared with the window including its title
    // bar and borders, since those must be on the screen too.
    const QRect room = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    // A window larger than the screen cannot lie wholly on it, so its place is judged only when
    // its size fits.
    if (frame.width() > room.width() + kSlack || frame.height() > room.height() + kSlack)
        problems.push_back(QStringLiteral("window %1 is larger than the screen's %2")
                               .arg(SizeText(frame.size()), SizeText(room.size())));
    else if (!room.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(frame))
        problems.push_back(
            QStringLiteral("window at (%1, %2) lies partly off the screen").arg(frame.x()).arg(frame.y()));
}

} // namespace

// Names a widget by the classes from the window down to it, each with its text or else its object
// name, as in QDialog/QGroupBox'Range'/QPushButton'OK'. `window` is the last ancestor included;
// when it is null or not among the ancestors, the path starts at the enclosing top-level window.
QString WidgetPath(const QWidget& widget, const QWidget* window)
{
    QStringList parts;
    for (const QWidget* at = &widget; at; at = at->parentWidget()) {
        QString part = QString::fromLatin1(at->metaObject()->className());
        // Names starting with qt_ are those Qt gives its inner widgets and would tell a reader
        // nothing.
        if (const QString text = ShownText(*at); !text.isEmpty())
            part += Quoted(text);
        else if (!at->objectName().isEmpty() && !at->objectName().startsWith(QLatin1String("qt_")))
            part += QStringLiteral("#") + at->objectName();
        parts.prepend(part);
        if (at == window || at->isWindow())
            break;
    }
    return parts.join(QLatin1Char('/'));
}

bool LayoutAudit::ShowsContent(const QWidget& widget) const
{
    // The names added to m_ContentClasses match derived classes as well, because inherits() looks
    // through the whole chain of base classes.
    return IsContentWidget(widget) ||
           std::any_of(m_ContentClasses.begin(), m_ContentClasses.end(),
                       [&widget](const char* name) { return widget.inherits(name); });
}

namespace {

// A workspace in tabbed view shows its current sub-window only; the others
// lie under it out of sight, in whatever size they were last given, until a
// person brings one up by its tab (and it fills the workspace again).
bool UnderAnotherTab(const QWidget& widget)
{
    // The walk does not stop at the first sub-window: in a workspace nested in another, the inner
    // one may be current while the outer one is covered.
    for (const QWidget* at = &widget; at; at = at->parentWidget())
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(at))
            if (const QMdiArea* area = sub->mdiArea();
                area && area->viewMode() == QMdiArea::TabbedView && area->currentSubWindow() != sub)
                return true;
    return false;
}

// A child of `window` a person sees: shown, in the window itself and not
// under another tab of a workspace.
bool InSight(const QWidget& child, const QWidget& window)
{
    // A search for children also finds the contents of dialogs owned by the window. Those have
    // another top-level window and their own coordinates, so they are left to an audit of their
    // own. `window` may be a child widget itself, hence the comparison of both top-level windows.
    return child.isVisible() && !child.isWindow() && child.window() == window.window() &&
           !UnderAnotherTab(child);
}

} // namespace

std::vector<LayoutFinding> LayoutAudit::Audit(const QWidget& window) const
{
    std::vector<LayoutFinding> findings;
    // Before it is shown a window's layout may not have been applied, so its sizes would prove
    // nothing. A hidden window gives an empty result, which is not the same as having been
    // checked.
    if (!window.isVisible())
        return findings;
    std::vector<QString> problems;
    // A child widget passed as `window` has no place of its own on the screen to check.
    if (window.isWindow())
        CheckWindowOnScreen(window, problems);
    for (const QString& problem : problems)
        findings.push_back({WidgetPath(window), problem});
    AuditWidget(window, window, findings);
    // The search covers all depths, so AuditWidget looks at one widget at a time and does not
    // descend itself.
    for (const QWidget* child : window.findChildren<const QWidget*>())
        if (InSight(*child, window))
            AuditWidget(*child, window, findings);
    CheckOverlapsAcross(window, findings);
    return findings;
}

// Collects the problems of one widget, then files them all under its path. `window` bounds both
// the path and the walk in CheckPlace.
void LayoutAudit::AuditWidget(const QWidget& widget, const QWidget& window,
                              std::vector<LayoutFinding>& findings) const
{
    std::vector<QString> problems;
    // The window is the frame of reference, so it is not checked for being cut off by itself.
    if (&widget != &window && ShowsContent(widget))
        CheckPlace(widget, window, problems);
    // The order of the cases matters where one class derives from another: QHeaderView is a
    // QAbstractItemView, so it must be asked for first or its headings would be treated as cells.
    if (problems.empty()) {
        if (const auto* label = qobject_cast<const QLabel*>(&widget))
            CheckLabel(*label, problems);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
            CheckButton(*button, problems);
        else if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
            CheckGroupBox(*box, problems);
        else if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
            CheckComboBox(*combo, problems);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
            // A spin box gets only the height check, because its inner line edit is a child widget
            // that the audit visits by itself, and its value is measured there.
            CheckEditHeight(widget, problems);
            CheckEditText(*edit, problems);
        } else if (qobject_cast<const QAbstractSpinBox*>(&widget))
            CheckEditHeight(widget, problems);
        else if (const auto* bar = qobject_cast<const QTabBar*>(&widget))
            CheckTabBar(*bar, problems);
        else if (const auto* header = qobject_cast<const QHeaderView*>(&widget))
            CheckHeader(*header, problems);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget))
            CheckItemView(*view, problems);
    }
    // This and the steps after it run whatever was found above, as they concern what the widget
    // holds and not its own text.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(&widget))
        CheckSidewaysScrolling(*area, problems);
    CheckOverlaps(widget, problems);
    // Inspectors are called for each audited widget, content or not, and must pick out the classes
    // they know. They add to the same list, so their problems get the same path.
    for (const Inspector& inspect : m_Inspectors)
        inspect(widget, problems);
    for (const QString& problem : problems)
        findings.push_back({WidgetPath(widget, &window), problem});
}

// Compares the content widgets directly inside `parent` with each other; those deeper down are
// compared when their own parent is audited.
void LayoutAudit::CheckOverlaps(const QWidget& parent, std::vector<QString>& problems) const
{
    std::vector<const QWidget*> shown;
    for (const QObject* object : parent.children())
        if (const auto* child = qobject_cast<const QWidget*>(object);
            child && !child->isWindow() && child->isVisible() && ShowsContent(*child))
            shown.push_back(child);
    // Starting at i + 1 reports a pair once and never sets a widget against itself.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            // Siblings' geometries share their parent's coordinates, so they can be compared
            // without mapping.
            const QRect common = shown[i]->geometry() & shown[j]->geometry();
            // Both sides must exceed the slack, so widgets that touch or share one row of pixels
            // pass. Two of the same height in one row, at 0 to 99 and 95 to 194, overlap by 5 px
            // and are reported.
            if (common.width() > kSlack && common.height() > kSlack)
                problems.push_back(QStringLiteral("%1 and %2 overlap by %3")
                                       .arg(WidgetPath(*shown[i], &parent), WidgetPath(*shown[j], &parent),
                                            SizeText(common.size())));
        }
}

namespace {

// The part of a widget its parents let show, in window coordinates; a
// scroll area's content counts as shown where it lies in the viewport.
QRect ShownRect(const QWidget& widget, const QWidget& window)
{
    // The rectangle can come out empty, for a widget scrolled out of view. Without this clipping,
    // content hidden in a scroll area would seem to overlap whatever lies beside the area.
    QRect shown(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    for (const QWidget* parent = widget.parentWidget(); parent && parent != &window;
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(&window, QPoint(0, 0)), parent->size());
    return shown;
}

// Sub-windows of a workspace overlap as a person arranges them, unless the
// program arranges them.
const QWidget* SubWindowOf(const QWidget& widget)
{
    // Gives the nearest sub-window around the widget, which may be the widget itself, or null for
    // one outside any workspace.
    for (const QWidget* at = &widget; at; at = at->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(at))
            return at;
    return nullptr;
}

} // namespace

// Siblings are compared by CheckOverlaps; here each content widget is
// compared with those of other containers, a widget and what it holds apart.
void LayoutAudit::CheckOverlapsAcross(const QWidget& window, std::vector<LayoutFinding>& findings) const
{
    // A content widget in sight, with what the pairwise comparison needs worked out once for each
    // widget instead of once for each pair.
    struct Shown
    {
        const QWidget* widget;
        // In window coordinates, since widgets of different containers have no nearer frame in
        // common.
        QRect rect;
        const QWidget* subWindow;
    };
    std::vector<Shown> shown;
    for (const QWidget* child : window.findChildren<const QWidget*>())
        if (InSight(*child, window) && ShowsContent(*child))
            if (const QRect rect = ShownRect(*child, window); !rect.isEmpty())
                shown.push_back({child, rect, SubWindowOf(*child)});
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            // Left out are siblings, already compared; widgets of different sub-windows, or one
            // inside and one outside, unless the program arranges them; and a container with its
            // contents, which lie on it by design.
            if (a.widget->parentWidget() == b.widget->parentWidget() ||
                (a.subWindow != b.subWindow && !m_ArrangesSubWindows) || a.widget->isAncestorOf(b.widget) ||
                b.widget->isAncestorOf(a.widget))
                continue;
            const QRect common = a.rect & b.rect;
            // The finding goes under the first widget and names the second, so a pair is reported
            // once.
            if (common.width() > kSlack && common.height() > kSlack)
                findings.push_back({WidgetPath(*a.widget, &window),
                                    QStringLiteral("overlaps %1 by %2")
                                        .arg(WidgetPath(*b.widget, &window), SizeText(common.size()))});
        }
}

// Gives one line per finding and no line break at the end; no findings give an empty text.
QString FormatFindings(const std::vector<LayoutFinding>& findings)
{
    QStringList lines;
    for (const LayoutFinding& finding : findings)
        lines << finding.widget + QStringLiteral(": ") + finding.problem;
    return lines.join(QLatin1Char('\n'));
}

// Judges a plot by plain numbers, so an inspector that knows a plot class can pass in its size.
// The least width is fixed in pixels while the least height counts lines of text: doubling
// lineHeight doubles the height asked for. A plot exactly at the limits passes, and no slack is
// granted below them.
void CheckPlotSize(int width, int height, int lineHeight, std::vector<QString>& problems)
{
    if (width < kLeastPlotWidth || height < kLeastPlotLines * lineHeight)
        problems.push_back(QStringLiteral("its plot is %1x%2: too small to read (at least %3x%4)")
                               .arg(width)
                               .arg(height)
                               .arg(kLeastPlotWidth)
                               .arg(kLeastPlotLines * lineHeight));
}

} // namespace window_checks
