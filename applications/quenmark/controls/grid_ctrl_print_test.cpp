#include "quenmark/controls/grid_ctrl.h"

#include "testing/pdf_pages.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace quenmark {
namespace {

using orbisk::test::FindWord;
using orbisk::test::InkBounds;
using orbisk::test::PdfPages;
using orbisk::test::PdfWord;

int PdfPageCount(const QString& path)
{
    return PdfPages(path).Count();
}

// A grid that notes the pages it prints and can be told to cancel the print
// while printing one of them.
class PrintingGrid : public CGridCtrl
{
public:
    PrintingGrid() : CGridCtrl(nullptr, 120, 5, 1, 1)
    {
        for (int row = 0; row < GetRowCount(); ++row)
            for (int col = 0; col < GetColumnCount(); ++col)
                SetItemText(row, col, std::to_string(row) + "," + std::to_string(col));
    }
    void OnPrint(QPainter& painter, CPrintInfo& info) override
    {
        pages.push_back(info.currentPage);
        currentPage = info.currentPage;
        maxPage = info.maxPage;
        if (info.currentPage == cancelOnPage)
            findChild<QProgressDialog*>()->cancel();
        CGridCtrl::OnPrint(painter, info);
    }

    void PrintColumnRange(int first, int end, int row, int& x, int y, QPainter& painter) override
    {
        if (row >= GetFixedRowCount())
            rowPages[row] = currentPage;
        CGridCtrl::PrintColumnRange(first, end, row, x, y, painter);
    }

    std::vector<int> pages;
    int currentPage = 0;
    std::map<int, int> rowPages; // the page each non-fixed row printed on
    int maxPage = 0;
    int cancelOnPage = 0;
};

void ToPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

TEST(GridPrintTest, APrintedPdfHasTheComputedNumberOfPages)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.pdf"));
    PrintingGrid grid;
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, path);
    ASSERT_EQ(grid.Print(printer), GridPrintOutcome::Printed);
    ASSERT_GT(grid.maxPage, 1);
    EXPECT_EQ(grid.pages.size(), static_cast<size_t>(grid.maxPage));
    EXPECT_EQ(PdfPageCount(path), grid.maxPage);
}

// A row taller than the page is printed, cut, on a page of its own; every
// row is printed once.
TEST(GridPrintTest, ARowTallerThanThePageIsPrintedOnAPageOfItsOwn)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.pdf"));
    PrintingGrid grid;
    grid.SetRowHeight(60, 20000);
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, path);
    ASSERT_EQ(grid.Print(printer), GridPrintOutcome::Printed);
    EXPECT_EQ(PdfPageCount(path), grid.maxPage);
    EXPECT_EQ(grid.rowPages.size(), static_cast<size_t>(grid.GetRowCount() - 1));
    EXPECT_EQ(grid.rowPages[59] + 1, grid.rowPages[60]);
    EXPECT_EQ(grid.rowPages[60] + 1, grid.rowPages[61]);
}

// Outside a print the page furniture has no page to go on and draws nothing.
TEST(GridPrintTest, HeaderAndFooterOutsideAPrintDrawNothing)
{
    PrintingGrid grid;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QImage blank = image;
    QPainter painter(&image);
    const CPrintInfo info;
    grid.PrintHeader(painter, info);
    grid.PrintFooter(painter, info);
    grid.PrintColumnHeadings(painter, info);
    grid.PrintRowHeadings(painter, info);
    painter.end();
    EXPECT_EQ(image, blank);
}

TEST(GridPrintTest, ACancelledPrintLeavesNoFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.pdf"));
    PrintingGrid grid;
    grid.cancelOnPage = 2;
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, path);
    EXPECT_EQ(grid.Print(printer), GridPrintOutcome::Cancelled);
    EXPECT_EQ(grid.pages, (std::vector<int>{1, 2}));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(GridPrintTest, APdfThatCannotBeWrittenFails)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("missing/grid.pdf"));
    PrintingGrid grid;
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, path);
    EXPECT_EQ(grid.Print(printer), GridPrintOutcome::Failed);
    EXPECT_TRUE(grid.pages.empty());
    EXPECT_FALSE(QFile::exists(path));
}

// Named values as the Data tab's current point and the Results tab's panels
// show them: a heading row, the names in a fixed column, the values and their
// units beside them, every cell in the grid's font.
class NamedValuesGrid : public CGridCtrl
{
public:
    NamedValuesGrid() : CGridCtrl(nullptr, 5, 3, 1, 1)
    {
        const char* const cells[5][3] = {{"Channel", "Value", "Unit"},
                                         {"Time", "12.50", "s"},
                                         {"Maximum Load", "506.30", "mN"},
                                         {"Maximum Stress", "0.20", "MPa"},
                                         {"Break Detected", "False", "-"}};
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                SetItemText(row, col, cells[row][col]);
        SetColumnWidth(0, 150);
        SetColumnWidth(1, 90);
        SetColumnWidth(2, 60);
        SetAllRowHeights(25);
    }
};

// The printed page shows every cell's text, the names' column included, in
// letters of about the size they have on screen (the grid is laid out in
// screen pixels and scaled to the paper), within the page and in the order of
// the columns. The page is rendered as a person would see it.
TEST(GridPrintTest, APrintedPageShowsEveryCellReadably)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("values.pdf"));
    NamedValuesGrid grid;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ToPdf(printer, path);
    ASSERT_EQ(grid.Print(printer), GridPrintOutcome::Printed);

    const PdfPages pdf(path);
    ASSERT_EQ(pdf.Count(), 1);
    const QSizeF page = pdf.PageSize(0);
    const std::vector<PdfWord> words = pdf.Words(0);
    std::vector<double> columnLefts(3, page.width());
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            const QString text = QString::fromStdString(grid.GetItemText(row, col));
            const QString first = text.section(QLatin1Char(' '), 0, 0);
            const PdfWord* word = FindWord(words, first);
            ASSERT_NE(word, nullptr) << text.toStdString();
            // A 9-point screen font prints between 6 and 14 points high.
            EXPECT_GT(word->box.height(), 6.0) << text.toStdString();
            EXPECT_LT(word->box.height(), 14.0) << text.toStdString();
            EXPECT_TRUE(QRectF(QPointF(0, 0), page).contains(word->box)) << text.toStdString();
            columnLefts[static_cast<size_t>(col)] =
                std::min(columnLefts[static_cast<size_t>(col)], word->box.left());
        }
    EXPECT_LT(columnLefts[0], columnLefts[1]);
    EXPECT_LT(columnLefts[1], columnLefts[2]);
    EXPECT_NE(FindWord(words, QStringLiteral("Page")), nullptr);

    // On the picture the ink stays inside the page's margins.
    const QImage picture = pdf.Render(0, 72);
    const QRect ink = InkBounds(picture);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.left(), 0);
    EXPECT_GT(ink.top(), 0);
    EXPECT_LT(ink.right(), picture.width() - 1);
    EXPECT_LT(ink.bottom(), picture.height() - 1);
}

} // namespace
} // namespace quenmark
