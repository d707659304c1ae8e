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

// Dialogs are found through their bases, whichever of Qt's dialogs they are
// made of, in any folder below, in headers and sources; a base of others,
// wherever they are, is not one to show itself; a test's own are not the
// program's.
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
    Write(root / "a" / "select.h", "class SelectDialog : public QFileDialog {};\n");
    Write(root / "a" / "asks.cpp", "namespace {\nclass Question final : public QMessageBox {};\n}\n");
    Write(root / "a" / "asks_test.cpp", "class StubTool : public QDialog {};\n");
    Write(root / "b" / "sheet.h", "class Sheet final\n    : public QWizard\n{\n};\n");
    Write(root / "b" / "busy.cpp", "struct Busy : QProgressDialog {};\n");
    Write(root / "c" / "export.h", "class ExportDlg : public y::ColoredDialog {};\n");
    const std::vector<fs::path> code = {root / "a", root / "b", root / "c"};
    EXPECT_EQ(DialogClassesIn({root / "a", root / "b"}, code),
              (std::set<std::string>{"SettingsDlg", "SelectDialog", "Question", "Sheet", "Busy"}));
    EXPECT_EQ(DialogClassesIn({root / "c"}, code), std::set<std::string>{"ExportDlg"});
}

// A widget is a window of its own when its own code says so: its base
// given a window's flags, or the flags set in one of its functions. A flag
// in a free function or in another class's code does not make it one.
TEST(DialogClasses, AreAlsoTheWidgetsThatMakeThemselvesWindows)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root(folder.path().toStdString());
    Write(root / "progress.h", "class Progress : public QWidget\n{\n};\nclass Steps : public Progress {};\n");
    Write(
        root / "progress.cpp",
        "Progress::Progress(QWidget* parent)\n    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint)\n{\n}\n");
    Write(root / "splash.h", "class Splash : public QSplashScreen\n{\n};\n");
    Write(root / "box.cpp", "void x::Box::Build()\n{\n    setWindowFlags(Qt::Dialog);\n}\n"
                            "QWidget* Make()\n{\n    return new QWidget(nullptr, Qt::Window);\n}\n"
                            "void Panel::Show()\n{\n    setWindowFlags(Qt::WindowStaysOnTopHint);\n}\n");
    Write(root / "box.h", "class Box : public QWidget {};\nclass Panel : public QWidget {};\n");
    EXPECT_EQ(DialogClassesIn({root}, {root}), (std::set<std::string>{"Steps", "Splash", "Box"}));
}

TEST(DialogClasses, NamesLoseTheirNamespace)
{
    EXPECT_EQ(UnqualifiedClassName("quenmark::AddCurveFitDlg"), "AddCurveFitDlg");
    EXPECT_EQ(UnqualifiedClassName("QDialog"), "QDialog");
}

} // namespace
} // namespace window_checks
