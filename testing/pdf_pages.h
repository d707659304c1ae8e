#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace Poppler {
class Document;
}

namespace orbisk::test {

// A word on a printed page and where it lies, in points from the page's top left.
struct PdfWord
{
    QString text;
    QRectF box;
};

// A PDF file as a reader sees it: its pages as pictures and the words on them,
// so that a test checks what a printout shows rather than how it was drawn.
class PdfPages
{
public:
    explicit PdfPages(const QString& path);
    ~PdfPages();

    // False when the file is missing or no PDF.
    bool IsOpen() const { return m_Document != nullptr; }
    int Count() const;
    // The page's size in points (1/72 inch); pages count from 0.
    QSizeF PageSize(int page) const;
    // The page drawn at `dpi` pixels per inch on white.
    QImage Render(int page, double dpi) const;
    std::vector<PdfWord> Words(int page) const;
    // The words of every page, in page order.
    std::vector<PdfWord> AllWords() const;

private:
    std::unique_ptr<Poppler::Document> m_Document;
};

// The first of `words` that reads `text`; null when none does.
const PdfWord* FindWord(const std::vector<PdfWord>& words, const QString& text);

// The smallest rectangle around every pixel of `image` darker than `threshold`
// (0-255 grey); empty for a blank picture.
QRect InkBounds(const QImage& image, int threshold = 160);

} // namespace orbisk::test
