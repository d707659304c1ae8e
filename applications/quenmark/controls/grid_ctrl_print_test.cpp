#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/controls/pdf_page_count.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace quenmark {
namespace {

using test::PdfPageCount;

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

} // namespace
} // namespace quenmark
