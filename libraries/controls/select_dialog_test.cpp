#include "controls/select_dialog.h"

#include "images/test_scratch_folder.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace controls {
namespace {

namespace fs = std::filesystem;

class SelectDialogTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        for (const char* name : {"a.jpg", "B.JPG", "c.txt", "sub/d.jpg"}) {
            fs::create_directories((m_Folder / name).parent_path());
            std::ofstream(m_Folder / name) << "x";
        }
    }
    static int Rows(const CSelectDialog& dialog)
    {
        return dialog.View()->model()->rowCount(dialog.View()->rootIndex());
    }
    QString Path(const char* name) const { return QString::fromStdString((m_Folder / name).string()); }
};

TEST_F(SelectDialogTest, FilesAndFoldersTogetherAsSortedFullPaths)
{
    CSelectDialog dialog(QString::fromStdString(m_Folder.string()), QStringLiteral("Images"),
                         {QStringLiteral("*.jpg")});
    dialog.show();
    // The text file is not offered; the upper-case JPEG and the folder are.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(dialog) == 3; }));
    EXPECT_EQ(dialog.SelectButton()->text(), "Select");

    // Select with nothing chosen keeps the dialog open.
    QTest::mouseClick(dialog.SelectButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.SelectedPaths().isEmpty());

    dialog.View()->selectAll();
    QTest::mouseClick(dialog.SelectButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedPaths().join("|"),
              QStringList({Path("B.JPG"), Path("a.jpg"), Path("sub")}).join("|"));
}

TEST_F(SelectDialogTest, FoldersOpenAndUpGoesBack)
{
    CSelectDialog dialog(QString::fromStdString(m_Folder.string()), QStringLiteral("Images"),
                         {QStringLiteral("*.jpg")});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(dialog) == 3; }));
    // The standard dialog: its path field and its filters, every file one of them.
    EXPECT_NE(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), nullptr);
    EXPECT_EQ(dialog.nameFilters(), QStringList({"Images (*.jpg)", "All Files (*)"}));
    dialog.SetCurrentFolder(Path("sub"));
    EXPECT_EQ(dialog.CurrentFolder(), Path("sub"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(dialog) == 1; }));
    // A folder that is not there starts in the home folder instead.
    dialog.SetCurrentFolder(Path("missing"));
    EXPECT_EQ(dialog.CurrentFolder(), QDir::homePath());
}

} // namespace
} // namespace controls
