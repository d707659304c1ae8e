/*
 * Loads a PDF with Poppler and gives its pages as sizes, pictures and words, with two helpers that
 * search such words and pictures. A file that cannot be loaded or stays locked behind a password
 * leaves m_Document null, and the page methods then return zero or empty results.
 */
#include "testing/pdf_pages.h"

#include <poppler-qt6.h>

#include <algorithm>

namespace orbisk::test {

PdfPages::PdfPages(const QString& path) : m_Document(Poppler::Document::load(path))
{
    if (m_Document && m_Document->isLocked())
        m_Document.reset();
    if (m_Document) {
        m_Document->setRenderHint(Poppler::Document::Antialiasing);
        m_Document->setRenderHint(Poppler::Document::TextAntialiasing);
    }
}

// Defined here because the header only declares Poppler::Document, and unique_ptr needs the
// complete type to delete it.
PdfPages::~PdfPages() = default;

int PdfPages::Count() const
{
    return m_Document ? m_Document->numPages() : 0;
}

QSizeF PdfPages::PageSize(int page) const
{
    const std::unique_ptr<Poppler::Page> shown = m_Document ? m_Document->page(page) : nullptr;
    return shown ? shown->pageSizeF() : QSizeF();
}

QImage PdfPages::Render(int page, double dpi) const
{
    const std::unique_ptr<Poppler::Page> shown = m_Document ? m_Document->page(page) : nullptr;
    return shown ? shown->renderToImage(dpi, dpi) : QImage();
}

std::vector<PdfWord> PdfPages::Words(int page) const
{
    std::vector<PdfWord> words;
    const std::unique_ptr<Poppler::Page> shown = m_Document ? m_Document->page(page) : nullptr;
    if (!shown)
        return words;
    for (const std::unique_ptr<Poppler::TextBox>& box : shown->textList())
        words.push_back({box->text(), box->boundingBox()});
    return words;
}

std::vector<PdfWord> PdfPages::AllWords() const
{
    std::vector<PdfWord> words;
    for (int page = 0; page < Count(); ++page)
        for (PdfWord& word : Words(page))
            words.push_back(std::move(word));
    return words;
}

const PdfWord* FindWord(const std::vector<PdfWord>& words, const QString& text)
{
    const auto found =
        std::find_if(words.begin(), words.end(), [&text](const PdfWord& word) { return word.text == text; });
    // The pointer leads into `words`, so it holds only while that vector lives unchanged.
    return found == words.end() ? nullptr : &*found;
}

QRect InkBounds(const QImage& image, int threshold)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The bounds start inside out, so the first dark pixel sets all four; `right` still at -1
    // means there was none. Both corners belong to the rectangle: a lone pixel at (3, 4) gives a
    // width and height of 1.
    int left = grey.width();
    int right = -1;
    int top = grey.height();
    int bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] < threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace orbisk::test
