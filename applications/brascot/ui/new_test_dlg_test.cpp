/*
 * Drives the new test dialog and the about dialog by clicks and field texts, then checks the
 * widgets and the model behind them. The fixture makes a scratch folder with two templates and one
 * existing test, so the list and the proposed name are known beforehand. Messages go to a
 * HeadlessUiService, where a test reads them as recorded questions.
 */
#include "brascot/ui/new_test_dlg.h"

#include "brascot/core/new_test_model.h"
#include "brascot/ui/about_dlg.h"
#include "devices/device_type.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class NewTestDlgTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        // The base class goes first, as the paths below are built on m_Folder.
        orbisk::ScratchFolder::SetUp();
        for (const char* name : {"Demo.tmt", "Muscle.tmt"}) {
            fs::create_directories(m_Folder / "Templates");
            std::ofstream(m_Folder / "Templates" / name) << "\nBEGIN_HEADER\t0 0 0 0\n";
        }
        // The model is handed the name Test001 and this folder exists, so the proposal expected
        // below is Test002.
        fs::create_directories(m_Folder / "Data" / "Test001");
    }
    // The controller type decides whether a start without a template is offered: the virtual
    // default has it, kDeviceVtGen1 does not.
    NewTestModel Model(uint8_t controllerType = orbisk::kDeviceVtVirtual)
    {
        NewTestModel model("Muscle", "Test001", (m_Folder / "Data").string(),
                           (m_Folder / "Templates").string(), {controllerType, 0, 0, 0}, m_Ui);
        // The dialog does not fill the list when it opens, so it is done here.
        model.FillTemplateList();
        return model;
    }
    // The title of the modal dialog that a click opens; the dialog is cancelled.
    static QString ModalTitleAfterClick(QPushButton* button)
    {
        QString title;
        // The click does not return while the modal dialog runs, so the shot is queued before it
        // and fires inside that dialog's own event loop. The local title is still alive then,
        // because the click is under way.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                title = modal->windowTitle();
                modal->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return title;
    }

    orbisk::HeadlessUiService m_Ui;
};

TEST_F(NewTestDlgTest, ShowsTheProposalAndTheTemplatesThatSuit)
{
    NewTestModel model = Model();
    CNewTestDlg dialog(model);
    // A child widget counts as visible only once its window is shown, which the isVisible checks
    // need.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Create Test From Template");
    EXPECT_TRUE(dialog.HardwareType()->isReadOnly());
    EXPECT_EQ(dialog.HardwareType()->text().toStdString(), model.HardwareType());
    EXPECT_EQ(dialog.TestName()->text(), "Test002");
    EXPECT_EQ(dialog.TemplateList()->count(), 2);
    EXPECT_EQ(dialog.TemplateList()->currentText(), "Muscle");
    EXPECT_TRUE(dialog.StartWithoutTemplate()->isVisible());
    EXPECT_EQ(dialog.StartWithoutTemplate()->text(), "Start Without\nTemplate");

    EXPECT_EQ(ModalTitleAfterClick(dialog.BrowseData()), "Select Data Directory");
    EXPECT_EQ(ModalTitleAfterClick(dialog.BrowseTemplates()), "Select Template Directory");
    // A cancelled choice writes back the folder that was read before it.
    EXPECT_EQ(dialog.DataFolder()->text().toStdString(), (m_Folder / "Data").string());

    // Looks the entry up by name, so the test does not depend on the order of the list.
    dialog.TemplateList()->setCurrentIndex(dialog.TemplateList()->findText("Demo"));
    dialog.TestName()->setText("Run 5");
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The dialog hands over only an index; the model turns it into the name.
    EXPECT_EQ(model.m_TemplateName, "Demo");
    EXPECT_EQ(model.m_TestName, "Run 5");
    EXPECT_FALSE(model.m_WithoutTemplate);
}

TEST_F(NewTestDlgTest, ABadNameKeepsTheDialogOpen)
{
    NewTestModel model = Model(orbisk::kDeviceVtGen1);
    CNewTestDlg dialog(model);
    dialog.show();
    // No blank test on a first-generation controller.
    EXPECT_FALSE(dialog.StartWithoutTemplate()->isVisible());
    // The path in the name makes the model's Accept return false, so the dialog is not closed and
    // one message is recorded.
    dialog.TestName()->setText("../Elsewhere");
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Please enter a valid test name:\nthe test name must be a plain name, without a path.");

    // Another template folder typed in lists its templates.
    fs::create_directories(m_Folder / "Other");
    // The upper-case extension is expected to match too, and to be cut from the name shown. The
    // content has no header line, unlike the other templates.
    std::ofstream(m_Folder / "Other" / "Only.TMT") << "x";
    dialog.TemplateFolder()->setText(QString::fromStdString((m_Folder / "Other").string()));
    // setText does not emit editingFinished, so the test emits it itself.
    emit dialog.TemplateFolder()->editingFinished();
    ASSERT_EQ(dialog.TemplateList()->count(), 1);
    EXPECT_EQ(dialog.TemplateList()->itemText(0), "Only");
}

TEST(AboutDlg, CaptionPictureAndVersion)
{
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "About Torvanel");
    EXPECT_EQ(dialog.Version()->text(), "Software Version 12.58");
    // A picture that failed to load would have width 0.
    EXPECT_GE(dialog.Picture()->pixmap().width(), 680);
}

} // namespace
} // namespace brascot
