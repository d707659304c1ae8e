/*
 * Converts fonts between the grid's form and Qt's, and measures text in pixels with Qt's font
 * metrics. Both measuring methods go through ToQFont, so the defaults and limits set there also
 * decide the measured sizes.
 */
#include "quenmark/controls/grid_text_metrics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace quenmark {

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QFont ToQFont(const GridFont& font)
{
    QFont qfont(QString::fromStdString(font.face));
    // Qt accepts only point sizes above zero, so an unset size becomes 9.
    qfont.setPointSize(font.pointSize > 0 ? font.pointSize : 9);
    // Qt's weights run from 1 to 1000; a weight of 0 becomes 1.
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    return qfont;
}

GridFont ToGridFont(const QFont& font)
{
    GridFont grid;
    grid.face = font.family().toStdString();
    // A font sized in pixels reports a point size of -1 and also becomes 9.
    grid.pointSize = font.pointSize() > 0 ? font.pointSize() : 9;
    grid.weight = font.weight();
    grid.italic = font.italic();
    grid.underline = font.underline();
    return grid;
}

GridExtent GridScreenMetrics::LineExtent(std::string_view text, const GridFont& font) const
{
    const QFont qfont = ToQFont(font);
    // The whole pixels the line covers: a width rounded down to them would
    // have a cell that ends its text in dots cut the last letters.
    const auto width = static_cast<int>(std::ceil(QFontMetricsF(qfont).horizontalAdvance(ToQString(text))));
    return {width, QFontMetrics(qfont).height()};
}

GridExtent GridScreenMetrics::WrappedExtent(std::string_view text, const GridFont& font, int width) const
{
    const QFontMetrics metrics(ToQFont(font));
    // The very tall rectangle leaves the width as the only limit. A single word wider than it is
    // not broken, so the width returned can exceed the one given.
    const QRect used = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, ToQString(text));
    return {used.width(), used.height()};
}

} // namespace quenmark
