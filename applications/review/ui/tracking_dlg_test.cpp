/*
 * Drives the tracking editor through its widgets, found by object name, over a small recorded test
 * of three images in a temporary folder. Each test calls Open, which makes both the document and
 * the dialog over it, then sets fields and clicks buttons as a user would. Messages are read back
 * from the headless UI service and step counts from the runner, whose run has ended by the time
 * the click that started it returns. Teardown takes the dialog away before the document that it
 * refers to.
 */
#include "review/ui/tracking_dlg.h"

#include "review/object_data.h"
#include "review/recorded_test_fixture.h"
#include "review/test_folder_document.h"
#include "review/tracking_runner.h"

#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace review {
namespace {

namespace fs = std::filesystem;

// The dialog is watched through a QPointer rather than owned, because it deletes itself when it
// closes, which may happen in the middle of a test.
class TrackingDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Root = fs::temp_directory_path() / ("tracking_dlg_test_" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        m_Images = testing::WriteRecordedTest(m_Root / "Run7", "Run7", 3);
        orbisk::MessageLog::SetConsole(&m_Log); // every search logs a line
    }
    void TearDown() override
    {
        // Goes before the document, to which the dialog holds a reference. After a run that closed
        // the editor the pointer is null, and deleting null does nothing.
        delete m_Dialog.data();
        m_Document.reset();
        // The log stream is a member of the fixture, so it is detached before the fixture goes.
        orbisk::MessageLog::SetConsole(nullptr);
        fs::remove_all(m_Root);
    }

    // Settings meant for the dialog have to be in m_Profile before this call, since the document
    // is built over that store here.
    CTrackingDlg& Open()
    {
        m_Document = std::make_unique<TestFolderDocument>(m_Root / "Run7", m_Profile);
        m_Dialog = new CTrackingDlg(nullptr, *m_Document, m_Ui, m_Runner, "Brascot", false, "");
        m_Dialog->show();
        return *m_Dialog;
    }

    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. A wrong name is
    // therefore reported with its text before the caller gets the null pointer.
    template <class T> T* Find(const char* name) const
    {
        T* child = m_Dialog->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }

    fs::path m_Root;
    std::vector<std::string> m_Images;
    std::ostringstream m_Log;
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    orbisk::InlineBusyRunner m_Runner;
    std::unique_ptr<TestFolderDocument> m_Document;
    QPointer<CTrackingDlg> m_Dialog;
};

TEST_F(TrackingDlgTest, OpensOnTheProfileDefaultsAndResetGivesTheBuiltInOnes)
{
    CTrackingDlg& dialog = Open();
    // The values up to the reset come from an empty profile. They differ from the built-in ones in
    // the search size, 25 by 13 here against 13 by 25 after the reset, which is how the test tells
    // the two sets of defaults apart.
    EXPECT_EQ(dialog.windowTitle(), "Tracking Editor");
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(Find<QSpinBox>("searchX")->value(), 25);
    EXPECT_EQ(Find<QSpinBox>("searchY")->value(), 13);
    EXPECT_EQ(Find<QSpinBox>("templateX")->value(), 31);
    EXPECT_FALSE(Find<QPushButton>("addToQueue")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>("deformable")->isEnabled());
    // Rotation is off in an empty profile: its fields are hidden.
    EXPECT_FALSE(Find<QCheckBox>("includeRotation")->isVisible());

    // Set away from its opening value to show that the reset leaves this field alone.
    Find<QSpinBox>("every")->setValue(4);
    Click("resetDefaults");
    EXPECT_EQ(Find<QSpinBox>("searchX")->value(), 13);
    EXPECT_EQ(Find<QSpinBox>("searchY")->value(), 25);
    EXPECT_EQ(Find<QSpinBox>("every")->value(), 4);
}

TEST_F(TrackingDlgTest, RotationFieldsFollowTheirBoxesAndReturnDoesNotClose)
{
    // Comes before Open, so that the rotation group is shown when the dialog appears.
    m_Profile.SetInt("TrackingSettings", "m_enableRotation", 1);
    CTrackingDlg& dialog = Open();
    QSpinBox* templateX = Find<QSpinBox>("templateX");
    QCheckBox* includeRotation = Find<QCheckBox>("includeRotation");
    ASSERT_TRUE(includeRotation->isVisible());
    EXPECT_TRUE(templateX->isEnabled());
    EXPECT_FALSE(Find<QSpinBox>("groupSize")->isEnabled());

    // Including rotation swaps the fields in use: the template size goes out and the group size
    // comes in. Tracking independently then brings the template size back and gives the expand
    // field its other label.
    includeRotation->click();
    EXPECT_FALSE(templateX->isEnabled());
    EXPECT_TRUE(Find<QSpinBox>("groupSize")->isEnabled());
    EXPECT_EQ(Find<QLabel>("expandLabel")->text(), "Polygon Expand (pix)");
    Find<QCheckBox>("independently")->click();
    EXPECT_TRUE(templateX->isEnabled());
    EXPECT_EQ(Find<QLabel>("expandLabel")->text(), "Outside Margin (pix)");

    for (QWidget* field : {static_cast<QWidget*>(Find<QLineEdit>("name")), static_cast<QWidget*>(templateX),
                           static_cast<QWidget*>(Find<QPushButton>("trackAll"))}) {
        // The run button is among the fields because a focused button is where Return would most
        // likely start something. A run from this empty editor would leave an error message, so an
        // empty question list proves that none began.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(m_Ui.Questions().empty()); // no run was started
}

TEST_F(TrackingDlgTest, APointToolWithoutImagesWarnsAndAFailedRunShowsTheEditorAgain)
{
    CTrackingDlg& dialog = Open();
    QTest::mouseClick(Find<QPushButton>("grid"), Qt::LeftButton);
    // Asserted, since the next line indexes the list.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Please Select Images First");

    Click("trackAll");
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    // One message gathers all four errors, so the count rises from one to two and not to five.
    EXPECT_EQ(m_Ui.Questions()[1].text, "Error:  Tracking Name is Required \n"
                                        "Error:  Source Image is Required \n"
                                        "Error:  Target Image(s) is Required \n"
                                        "Error:  No Points exist\n");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(TrackingDlgTest, ImagesFromTheBrowserAndATrackedSetCloseTheEditor)
{
    Open();
    m_Document->m_SelectedImages = {m_Images[0]};
    Click("setSource");
    // Chosen in reverse order on purpose: the list below still begins with image 2, so the targets
    // are sorted, and they are shown without the test's name.
    m_Document->m_SelectedImages = {m_Images[2], m_Images[1]};
    Click("setTargets");
    QListWidget* targets = Find<QListWidget>("targets");
    ASSERT_EQ(targets->count(), 2);
    EXPECT_EQ(targets->item(0)->text(), "000002.000.tif");

    // The Delete key removes the selected targets; Add puts them back.
    targets->item(1)->setSelected(true);
    targets->setFocus();
    QTest::keyClick(targets, Qt::Key_Delete);
    ASSERT_EQ(targets->count(), 1);
    // The browser selection still holds both images, yet the list ends at two entries and not
    // three: the target that stayed is not added twice.
    Click("addTargets");
    EXPECT_EQ(targets->count(), 2);

    // The selection runs from 36 to 56 in both directions, and the two by two grid places four
    // points in it.
    m_Document->m_SelectionRect[0] = m_Document->m_SelectionRect[1] = 36;
    m_Document->m_SelectionRect[2] = m_Document->m_SelectionRect[3] = 56;
    m_Dialog->Model().CreateGrid(2, 2);
    Find<QLineEdit>("name")->setText("Grid A");
    Find<QSpinBox>("templateX")->setValue(21);
    Find<QSpinBox>("templateY")->setValue(21);
    Find<QSpinBox>("searchX")->setValue(11);
    Find<QSpinBox>("searchY")->setValue(11);
    Click("trackAll");
    EXPECT_TRUE(m_Ui.Questions().empty());
    // The busy window counts every point in every target.
    EXPECT_EQ(m_Runner.m_Total, 8);
    // Four points in each of two targets make eight steps, and a run that was not cancelled takes
    // them all.
    EXPECT_EQ(m_Runner.m_Steps, 8);
    // The closed dialog is deleted by a deferred event. No event loop runs here, so that event has
    // to be delivered by hand before the pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_Dialog.isNull());
    EXPECT_TRUE(m_Document->TrackingSetExists("Grid A"));

    objectdata last;
    ASSERT_TRUE(last.LoadFromFile((m_Root / "Run7" / "Tracking" / "Grid A" / "Run7.000003.000.O").string()));
    ASSERT_EQ(last.m_Points.size(), 4u);
    // Point 1 starts at x = 36 on the source image, so 38 is expected in the third.
    EXPECT_NEAR(last.m_Points.at(1).m_X, 38.0, 0.5); // two images on, two pixels right
    // The editor's points stay the document's.
    EXPECT_EQ(m_Document->Structure().m_Points.size(), 4u);
}

} // namespace
} // namespace review
