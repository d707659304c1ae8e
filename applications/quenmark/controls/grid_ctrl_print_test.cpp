#include "quenmark/controls/grid_ctrl.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace quenmark {
namespace {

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
        maxPage = info.maxPage;
        if (info.currentPage == cancelOnPage)
            findChild<QProgressDialog*>()->cancel();
        CGridCtrl::OnPrint(painter, info);
    }

    std::vector<int> pages;
    int maxPage = 0;
    int cancelOnPage = 0;
};

// The number of page objects in a PDF file.
int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Every page object, not the page tree ("/Pages").
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(file.readAll()).count(page));
}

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
    ASSERT_TRUE(grid.Print(printer));
    ASSERT_GT(grid.maxPage, 1);
    EXPECT_EQ(grid.pages.size(), static_cast<size_t>(grid.maxPage));
    EXPECT_EQ(PdfPageCount(path), grid.maxPage);
}

TEST(GridPrintTest, ACancelledPrintLeavesNoFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.pdf"));
    PrintingGrid grid;
    grid.cancelOnPage = 2;
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, path);
    EXPECT_FALSE(grid.Print(printer));
    EXPECT_EQ(grid.pages, (std::vector<int>{1, 2}));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace quenmark
