#include "window_checks/dialog_classes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace window_checks {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const char* text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Dialogs are found through their bases, in any folder below, in headers
// only; a base of others, wherever they are, is not one to show itself.
TEST(DialogClasses, AreTheClassesDerivedFromADialog)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root(folder.path().toStdString());
    Write(root / "a" / "base_dialog.h", "class BaseDialog : public QDialog\n{\n};\n");
    Write(root / "a" / "deep" / "settings.h",
          "namespace x {\nclass SettingsDlg final : public ::BaseDialog, public Core\n{\n};\n"
          "class Plain : public QWidget {};\n}\n");
    Write(root / "a" / "colored.h", "class ColoredDialog : public QDialog {};\n");
    Write(root / "b" / "sheet.h", "class Sheet final\n    : public QWizard\n{\n};\n");
    Write(root / "b" / "sheet.cpp", "class Hidden : public QDialog {};\n");
    Write(root / "c" / "export.h", "class ExportDlg : public y::ColoredDialog {};\n");
    const std::vector<fs::path> code = {root / "a", root / "b", root / "c"};
    EXPECT_EQ(DialogClassesIn({root / "a", root / "b"}, code),
              (std::set<std::string>{"SettingsDlg", "Sheet"}));
    EXPECT_EQ(DialogClassesIn({root / "c"}, code), std::set<std::string>{"ExportDlg"});
}

TEST(DialogClasses, NamesLoseTheirNamespace)
{
    EXPECT_EQ(UnqualifiedClassName("quenmark::AddCurveFitDlg"), "AddCurveFitDlg");
    EXPECT_EQ(UnqualifiedClassName("QDialog"), "QDialog");
}

} // namespace
} // namespace window_checks
