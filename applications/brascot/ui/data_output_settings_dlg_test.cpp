/*
 * Checks the settings dialog and the column chooser it opens, by driving their widgets and reading
 * back what they stored. The first fixture supplies a whole application on in-memory services with
 * a collection in a scratch folder. The second needs only a column list and an offer of one axis,
 * as the chooser works on a ColumnChooserModel alone.
 */
#include "brascot/ui/data_output_settings_dlg.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/column_chooser_model.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/ui/data_column_chooser_dlg.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection_parameters.h"
#include "devices/axis_unit_code.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

using Texts = QStringList;

// Row texts from top to bottom, so one comparison covers both content and order.
QStringList Entries(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

class DataOutputDlgTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        m_Collection.m_TestFolder = m_Folder;
    }

    // Members are built in declaration order: the profile, UI and timers must stand before m_App,
    // which is constructed from them.
    orbisk::InMemorySettingsStore m_Profile;
    orbisk::HeadlessUiService m_Ui;
    ManualDeferredCalls m_Timers;
    CBrascotApp m_App{m_Profile, m_Ui, m_Timers};
    orbisk::CollectVeltraneBiaxial m_Collection;
};

TEST_F(DataOutputDlgTest, QualityOutsideTheRangeIsRefused)
{
    DataOutputSettings settings(m_App, m_Collection);
    CDataOutputSettingsDlg dialog(settings, m_Ui);
    EXPECT_EQ(dialog.windowTitle(), "Data Output Settings");
    EXPECT_TRUE(dialog.Format(1)->isChecked());
    EXPECT_EQ(dialog.Quality()->text(), "90");
    EXPECT_TRUE(dialog.SubFolder()->isChecked());

    dialog.Quality()->setText("101");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // ASSERT rather than EXPECT, as the next line indexes the first entry.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Enter an integer between 0 and 100.");
    // The fallback "none" comes back, which shows that the refused value did not reach the
    // profile.
    EXPECT_EQ(m_Profile.GetString("DataPreferences", "ImageQuality", "none"), "none");

    // The same dialog is used again after the refusal. The accepted values must then show up in
    // the application, the settings object and the collection alike.
    dialog.Quality()->setText("70");
    dialog.Format(0)->setChecked(true);
    dialog.SubFolder()->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_App.GetImageQuality(), 70);
    EXPECT_EQ(m_App.GetDataFormat(), 0);
    EXPECT_EQ(m_App.GetImageSubFolder(), 0);
    EXPECT_EQ(settings.format, 0);
    EXPECT_EQ(m_Collection.m_ImagesInSubFolder, 0);
}

class ColumnChooserDlgTest : public ::testing::Test
{
protected:
    ColumnChooserDlgTest()
    {
        orbisk::ControllerAxis axis;
        axis.channelMask = orbisk::kAxisPositionChannel | orbisk::kAxisLoadChannel;
        axis.positionUnitMask = orbisk::AxisUnitBit(orbisk::kUnitMicrometre);
        axis.loadUnitMask = orbisk::AxisUnitBit(orbisk::kUnitMillinewton);
        // One axis with a micrometre position and a millinewton load: this gives the "X ... (um)"
        // and "X Force (mN)" entries the tests expect.
        m_Offer.axes = {axis};
        m_Offer.parameters = &m_Parameters;
        m_Parameters.m_SystemCompensation = 0;
        m_Columns = {orbisk::OutputColumn::MakeColumn(orbisk::ColumnTime_S),
                     orbisk::OutputColumn::MakeAxisColumn(0, orbisk::ColumnForce_mN)};
    }

    orbisk::CollectionParameters m_Parameters;
    ColumnOffer m_Offer;
    std::vector<orbisk::OutputColumn> m_Columns;
};

TEST_F(ColumnChooserDlgTest, CancelLeavesTheListAfterAddsAndMoves)
{
    const std::vector<orbisk::OutputColumn> before = m_Columns;
    ColumnChooserModel model(m_Columns, m_Offer);
    CDataColumnChooserDlg dialog(model);
    EXPECT_EQ(Entries(*dialog.ChosenList()), (Texts{"Time (S)", "X Force (mN)"}));
    // "Time (S)" and "X Force (mN)" are missing here because they are already chosen.
    EXPECT_EQ(Entries(*dialog.AvailableList()),
              (Texts{"Repeat", "Cycle", "SetName", "System Time", "X Displacement (um)", "X Size (um)"}));
    // Rows 0 and 4 are "Repeat" and "X Displacement (um)". Add appends both after the chosen ones
    // in list order.
    dialog.AvailableList()->item(0)->setSelected(true);
    dialog.AvailableList()->item(4)->setSelected(true);
    dialog.Button("Add -->")->click();
    EXPECT_EQ(Entries(*dialog.ChosenList()),
              (Texts{"Time (S)", "X Force (mN)", "Repeat", "X Displacement (um)"}));
    EXPECT_TRUE(dialog.AvailableList()->selectedItems().isEmpty());
    // Row 3 is the "X Displacement (um)" just added. The current row must follow it to 2, so that
    // Move Up can be pressed repeatedly.
    dialog.ChosenList()->setCurrentRow(3);
    dialog.Button("Move Up")->click();
    EXPECT_EQ(dialog.ChosenList()->currentRow(), 2);
    dialog.reject();
    EXPECT_EQ(m_Columns, before);
}

TEST_F(ColumnChooserDlgTest, OkTakesTheOrderAsDraggedAndRemoved)
{
    ColumnChooserModel model(m_Columns, m_Offer);
    CDataColumnChooserDlg dialog(model);
    // Row 0 is "Time (S)", which goes back to the end of the available list. Adding "Repeat" then
    // leaves "X Force (mN)", "Repeat".
    dialog.ChosenList()->setCurrentRow(0);
    dialog.Button("<-- Remove")->click();
    EXPECT_EQ(Entries(*dialog.AvailableList()).back(), "Time (S)");
    EXPECT_TRUE(dialog.ChosenList()->selectedItems().isEmpty());
    dialog.AvailableList()->item(0)->setSelected(true);
    dialog.Button("Add -->")->click();
    // A drag moves the row within the list widget.
    QListWidget& chosen = *dialog.ChosenList();
    // Row 1, "Repeat", goes to the top without a dialog button, so accept() has to take the order
    // from the list widget.
    chosen.insertItem(0, chosen.takeItem(1));
    dialog.accept();
    EXPECT_EQ(m_Columns, (std::vector<orbisk::OutputColumn>{
                             orbisk::OutputColumn::MakeColumn(orbisk::ColumnRepeat),
                             orbisk::OutputColumn::MakeAxisColumn(0, orbisk::ColumnForce_mN)}));
}

} // namespace
} // namespace brascot
