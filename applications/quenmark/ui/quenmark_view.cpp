#include "quenmark/ui/quenmark_view.h"

#include "quenmark/core/analysis_file_io.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/results_view.h"
#include "quenmark/images/image_view.h"

namespace quenmark {

CQuenmarkView::CQuenmarkView(CQuenmarkDoc& document, const DataServices& services, QWidget* parent)
    : QTabWidget(parent), m_Document(document), m_Services(services),
      m_Data(new CDataView(document, m_Services, this))
{
    setTabPosition(QTabWidget::South);
    m_DataTab = addTab(m_Data, QStringLiteral("Data"));
    // A test without images has nothing for an Image tab to show.
    if (!document.Test().GetImages().empty()) {
        m_Image = new CImageView(document, m_Services, this);
        m_ImageTab = addTab(m_Image, QStringLiteral("Image"));
        // The Image tab's buttons that belong to the Data tab and the program.
        connect(m_Image, &CImageView::materialModellingRequested, this, [this] {
            ShowDataTab();
            emit m_Data->materialModellingRequested();
        });
        connect(m_Image, &CImageView::compareTestsRequested, m_Data, &CDataView::compareTestsRequested);
        connect(m_Image, &CImageView::protocolRequested, m_Data, &CDataView::protocolRequested);
    }
    connect(this, &QTabWidget::currentChanged, this, [this](int index) { OnActivateView(index); });
    m_Document.SetView(this);
    // The test's own layout and set-up, as read when it was opened.
    ApplyLayoutToTabs(m_Document.GetLayoutPreferences(), m_Data, m_Image);
    m_Data->ApplyLayout(m_Document.GetAnalysisTemplate());
}

CQuenmarkView::~CQuenmarkView()
{
    m_Document.SetView(nullptr);
}

IDataTab* CQuenmarkView::GetDataView() const
{
    return m_Data;
}

IImageTab* CQuenmarkView::GetImageView() const
{
    return m_Image;
}

IResultsTab* CQuenmarkView::GetResultsView() const
{
    return m_Results;
}

int CQuenmarkView::CreateResultsTab()
{
    m_Results = new ResultsView(m_Document, m_Services, this);
    // Material Modelling from the Results tab starts on the Data tab.
    connect(m_Results, &ResultsView::materialModellingRequested, this, [this] {
        ShowDataTab();
        emit m_Data->materialModellingRequested();
    });
    connect(m_Results, &ResultsView::compareTestsRequested, m_Data, &CDataView::compareTestsRequested);
    return addTab(m_Results, QStringLiteral("Results"));
}

void CQuenmarkView::ActivateTab(int index)
{
    setCurrentIndex(index);
}

} // namespace quenmark
