/*
 * Checks the specimen dimensions dialog through its real widgets: texts are set in the fields,
 * accept() or reject() is called directly, and the outcome is read from the messages the UI
 * service recorded, the document's record and the log file on disk. One test covers refusal and
 * cancel, another a valid OK. A separate test needs no document: it builds a protocol table in
 * memory and compares what the protocol dialog displays with it.
 */
#include "quenmark/data/specimen_dimension_dlg.h"

#include "collections/collection.h"
#include "quenmark/core/data_table.h"
#include "quenmark/core/protocol_table.h"
#include "quenmark/data/protocol_dlg.h"
#include "quenmark/data/results_fixture.h"
#include "quenmark/data/specimen_dimensions_fields.h"

#include "controls/report_ctrl.h"
#include "controls/specimen_shape_picture.h"
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const QComboBox* list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->itemText(i).toStdString());
    return entries;
}

// The profile is declared before the results fixture, so it is built first and destroyed last, and
// the document's settings exist for as long as the document does. The fixture takes the running
// test's name.
class SpecimenDimensionDlgTest : public ::testing::Test
{
protected:
    SpecimenDimensionDlgTest()
    {
        // Has to be set before a dialog is built: the expected "mm" in both unit lists and the
        // stored millimetre unit depend on it.
        m_Profile.SetInt("Settings", "SpecimenUnitsMillimetres", 1);
        m_Test.m_Document.SetProfile(m_Profile);
    }

    orbisk::InMemorySettingsStore m_Profile;
    test::ResultsFixture m_Test{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(SpecimenDimensionDlgTest, AFreshTestInMillimetresAndAnInvalidOkThenCancel)
{
    // A copy, not a reference, so that the comparison after Cancel is with the values from before
    // the dialog existed.
    const SpecimenDimensions before = m_Test.m_Document.Test().GetDimensions();
    ASSERT_EQ(before.m_Shape, -1);
    SpecimenDimensionDlg dialog(m_Test.m_Document, m_Test.m_Document.LoadDimensionsLog().edit, m_Test.m_Ui);
    SpecimenDimensionsFields* fields = dialog.Fields();
    // The order matters as much as the names, since the loop below picks shapes by position: 1 is
    // Circular and 3 is Sphere. The fresh record's shape of -1 shows as the first entry.
    EXPECT_EQ(Entries(fields->ShapeList()),
              (std::vector<std::string>{"Rectangular", "Circular", "Irregular", "Sphere", "Planar Biaxial"}));
    EXPECT_EQ(fields->ShapeList()->currentText(), "Rectangular");
    EXPECT_EQ(fields->CrossSectionUnits()->currentText(), "mm");
    EXPECT_EQ(fields->GaugeUnits()->currentText(), "mm");

    // Each refusal says what is wrong.
    fields->FirstSizeEdit()->setText(QStringLiteral("-3"));
    dialog.accept();
    // A valid width gets the first check out of the way, so that the second refusal is about the
    // thickness.
    fields->FirstSizeEdit()->setText(QStringLiteral("2"));
    fields->ThicknessEdit()->setText(QStringLiteral("-3"));
    dialog.accept();
    ASSERT_EQ(m_Test.m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Test.m_Ui.Questions()[0].text, "Error: Width must be > 0");
    EXPECT_EQ(m_Test.m_Ui.Questions()[1].text, "Error: Thickness must be > 0");
    // Rejected is also a QDialog's initial result, so this shows that neither refused OK closed
    // the dialog as accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.reject();
    EXPECT_EQ(m_Test.m_Document.Test().GetDimensions().m_Shape, -1);
    EXPECT_EQ(m_Test.m_Document.Test().GetDimensions().m_Size, before.m_Size);
    EXPECT_FALSE(fs::exists(m_Test.m_Folder / "Logs" / "Run1_Dimensions.log"));

    // The picture follows the shape chosen.
    EXPECT_EQ(fields->Picture()->Shape(), 0);
    for (const auto& [index, shape] : {std::pair{1, 1}, std::pair{3, 3}, std::pair{0, 0}}) {
        fields->ShapeList()->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which is the signal the fields listen to, so
        // the user's choice is imitated by emitting it.
        emit fields->ShapeList()->activated(index);
        EXPECT_EQ(fields->Picture()->Shape(), shape) << index;
    }
}

TEST_F(SpecimenDimensionDlgTest, AValidOkComputesTheDerivedChannelsAndWritesTheLog)
{
    // The reference is taken before the OK and read again after it: the stress channel is missing
    // first (-1) and present afterwards.
    const DataTable& table = m_Test.m_Document.Test().GetDataTable();
    EXPECT_EQ(table.FindChannelByAxisKind(0, ChannelStress).column, -1);
    SpecimenDimensionDlg dialog(m_Test.m_Document, m_Test.m_Document.LoadDimensionsLog().edit, m_Test.m_Ui);
    SpecimenDimensionsFields* fields = dialog.Fields();
    fields->FirstSizeEdit()->setText(QStringLiteral("10"));
    fields->ThicknessEdit()->setText(QStringLiteral("1"));
    fields->GaugeLengthEdit()->setText(QStringLiteral("20"));
    dialog.accept();
    // The message text is evaluated only when the expectation fails, and then the list has a first
    // entry.
    EXPECT_TRUE(m_Test.m_Ui.Questions().empty()) << m_Test.m_Ui.Questions()[0].text;
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const SpecimenDimensions& record = m_Test.m_Document.Test().GetDimensions();
    EXPECT_EQ(record.m_Shape, SpecimenDimensions::Rectangular);
    EXPECT_EQ(record.m_Size, 10);
    EXPECT_EQ(record.m_CrossSectionUnit, kUnitMillimetre);
    EXPECT_NE(table.FindChannelByAxisKind(0, ChannelStress).column, -1);
    EXPECT_TRUE(fs::exists(m_Test.m_Folder / "Logs" / "Run1_Dimensions.log"));
}

TEST(ProtocolDlgTest, ShowsTheTable)
{
    orbisk::MultiSetProtocol protocol;
    protocol.m_Sets.resize(2);
    protocol.m_Sets[1].name = "Second";
    protocol.m_RepeatAll = 3;
    const ProtocolTable table(protocol, {"Left", "Right"}, {});
    ProtocolDlg dialog(table, 1.0);
    EXPECT_EQ(dialog.windowTitle(), "Review Test Protocol");
    ASSERT_EQ(dialog.List()->model()->columnCount(), 12);
    EXPECT_EQ(dialog.List()->model()->headerData(1, Qt::Horizontal).toString(), "Left-Action");
    // The column's own width, widened where its texts need more.
    const QFontMetrics metrics(dialog.List()->font());
    EXPECT_GE(dialog.List()->columnWidth(1), 87);
    // With no rows this loop would check nothing; the row count asserted right after it rules that
    // out.
    for (int row = 0; row < dialog.List()->model()->rowCount(); ++row)
        EXPECT_GE(dialog.List()->columnWidth(1),
                  metrics.horizontalAdvance(dialog.List()->model()->index(row, 1).data().toString()));
    ASSERT_EQ(dialog.List()->model()->rowCount(), 2);
    EXPECT_EQ(dialog.List()->model()->index(1, 0).data().toString(), "Second");
    EXPECT_EQ(dialog.List()->model()->index(1, 3).data().toString(), "10");
    EXPECT_EQ(dialog.RepeatCount()->text(), "3");
    EXPECT_EQ(dialog.TotalTime()->text(), QString::fromStdString(table.GetTotalTimeText()));
}

} // namespace
} // namespace quenmark
