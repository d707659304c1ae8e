/*
 * Walks the wizard's pages on a fixture document and checks their opening contents, the refusal of
 * bad dimensions, the stored ticks and the round trip to the add-curve-fit dialog. Open creates
 * the fixture and the sheet, so it comes first in a test; the other helpers work on that sheet.
 * Tests that are not about dimensions call SetDimensions before moving on, so that two steps lead
 * from the model page to the curve-fit page.
 */
#include "quenmark/data/material_modelling_sheet.h"

#include "quenmark/data/results_fixture.h"
#include "quenmark/data/specimen_dimensions_page.h"
#include "quenmark/data/youngs_modulus_dlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

class MaterialModellingSheetTest : public ::testing::Test
{
protected:
    // Builds the sheet with fits for axis 0 only. The tab callback returns null, so no graph axes
    // are kept or restored and no results are computed: the tests see the pages alone.
    void Open(bool measuredStrain, ModulusFits fits)
    {
        m_Test = std::make_unique<test::ResultsFixture>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name(), measuredStrain);
        m_Sheet = std::make_unique<MaterialModellingSheet>(m_Test->m_Document, m_Test->m_Ui,
                                                           std::vector<ModulusFits>{std::move(fits)},
                                                           [] { return nullptr; });
        m_Sheet->show();
    }
    void Next() { m_Sheet->next(); }
    YoungsModulusDlg& Page() { return *m_Sheet->CurveFitPage(0); }
    // Changes the list only; the sheet learns of the tick when the page is validated. A failed
    // assertion leaves this helper, not the calling test.
    void Tick(const QString& name, bool tick)
    {
        const auto items = Page().List()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items[0]->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }

    // The sheet works on the fixture's document and UI service, so it is declared after the
    // fixture and thus destroyed before it.
    std::unique_ptr<test::ResultsFixture> m_Test;
    std::unique_ptr<MaterialModellingSheet> m_Sheet;
};

TEST_F(MaterialModellingSheetTest, OneAxisIsThreePagesAndANeverSetRecordIsInvalid)
{
    Open(false, {{"b", "A"}, {}});
    // The model page, the dimensions page and one curve-fit page for the single axis make 3.
    EXPECT_EQ(m_Sheet->pageIds().size(), 3);
    // The model is still -1 although the list shows an entry, because the page hands it over only
    // when Next validates it.
    EXPECT_EQ(m_Sheet->GetMaterialModel(), -1);
    Next();
    EXPECT_EQ(m_Sheet->GetMaterialModel(), kLinearElastic);
    auto* dimensions = qobject_cast<SpecimenDimensionsPage*>(m_Sheet->currentPage());
    ASSERT_NE(dimensions, nullptr);
    // A micrometre machine: planar biaxial in µm, every size 0.
    EXPECT_EQ(dimensions->ShapeList()->currentText(), "Planar Biaxial");
    EXPECT_EQ(dimensions->CrossSectionUnits()->currentText(), "µm");
    EXPECT_EQ(dimensions->GaugeUnits()->currentText(), "µm");
    EXPECT_EQ(dimensions->FirstSizeEdit()->text(), "0");
    EXPECT_EQ(dimensions->GaugeLengthEdit()->text(), "0");
    EXPECT_EQ(dimensions->SizeLabel()->text(), "Thickness");
    // The thickness is still 0, so this Next must stay on the page and record one message.
    Next();
    EXPECT_EQ(m_Sheet->currentPage(), dimensions);
    ASSERT_EQ(m_Test->m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Test->m_Ui.Questions()[0].text, "Error: Thickness must be > 0");

    // Positive sizes let the next step through, and the page stores them in the document, whose
    // record turns valid.
    dimensions->ShapeList()->setCurrentText(QStringLiteral("Rectangular"));
    dimensions->FirstSizeEdit()->setText(QStringLiteral("10000"));
    dimensions->ThicknessEdit()->setText(QStringLiteral("1000"));
    dimensions->GaugeLengthEdit()->setText(QStringLiteral("20000"));
    Next();
    ASSERT_EQ(m_Sheet->currentPage(), &Page());
    EXPECT_TRUE(m_Test->m_Document.Test().GetDimensions().IsValid());
    EXPECT_TRUE(m_Sheet->button(QWizard::FinishButton)->isVisible());
    EXPECT_EQ(Page().Title()->text(), "Select A Curve Fit For X Axis");
    EXPECT_EQ(Page().Names(), (std::vector<std::string>{"A", "b"}));
    EXPECT_TRUE(Page().CheckedNames().empty());
}

TEST_F(MaterialModellingSheetTest, TicksAreStoredOnNextAndAgainAfterBack)
{
    Open(false, {{"Fit1", "Fit2"}, {}});
    m_Test->SetDimensions();
    Next();
    Next();
    Tick(QStringLiteral("Fit2"), true);
    // The only curve-fit page is the last one, so no Next leads on from it; validating it directly
    // stores the ticks without closing the sheet.
    Page().validatePage();
    EXPECT_EQ(m_Sheet->GetSelection().at(0), std::vector<std::string>{"Fit2"});
    // Going back and forth must keep the tick on Fit2, so that ticking Fit1 adds to it and both
    // are stored.
    m_Sheet->back();
    Next();
    Tick(QStringLiteral("Fit1"), true);
    Page().validatePage();
    EXPECT_EQ(m_Sheet->GetSelection().at(0), (std::vector<std::string>{"Fit1", "Fit2"}));
}

TEST_F(MaterialModellingSheetTest, AddNewCurveFitAndTheStrainSource)
{
    // The two lists belong to the two strain sources: "Grip" to entry 0, the image fits to the
    // measured strain that is selected at the start.
    Open(true, {{"Grip"}, {"img2", "Img1"}});
    m_Test->SetDimensions();
    Next();
    Next();
    // Measured strain on this axis: offered, and chosen as the last entry.
    ASSERT_EQ(Page().StrainSource()->count(), 2);
    EXPECT_EQ(Page().StrainSource()->currentText(), "Measured from Images");
    EXPECT_EQ(Page().Names(), (std::vector<std::string>{"Img1", "img2"}));

    QSignalSpy requests(m_Sheet.get(), &MaterialModellingSheet::addCurveFitRequested);
    // The click hides the sheet and emits the request. No dialog opens here; the test plays its
    // part by calling OnCurveFitCreated itself.
    QTest::mouseClick(Page().AddButton(), Qt::LeftButton);
    EXPECT_EQ(requests.size(), 1);
    EXPECT_FALSE(m_Sheet->isVisible());
    m_Sheet->OnCurveFitCreated("img15");
    EXPECT_TRUE(m_Sheet->isVisible());
    // Names are ordered as text, not by their numbers, so img15 comes before img2.
    EXPECT_EQ(Page().Names(), (std::vector<std::string>{"Img1", "img15", "img2"}));
    EXPECT_EQ(Page().CheckedNames(), std::vector<std::string>{"img15"});

    // Another source empties the list, the new name and its tick too.
    Page().StrainSource()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which a user's choice would, so the test emits it
    // to make the page change its list.
    emit Page().StrainSource()->activated(0);
    EXPECT_EQ(Page().Names(), std::vector<std::string>{"Grip"});
    EXPECT_TRUE(Page().CheckedNames().empty());
}

} // namespace
} // namespace quenmark
