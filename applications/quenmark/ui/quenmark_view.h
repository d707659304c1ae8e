#pragma once

#include "quenmark/core/quenmark_view_core.h"
#include "quenmark/data/data_services.h"

#include <QTabWidget>

namespace quenmark {

class CDataView;
class CQuenmarkDoc;
class CImageView;
class ResultsView;

// A test's tab view: "Data" and "Image" (only for a test with images), and
// "Results" once there are results.
// The rules (which tab carries what to which) are CQuenmarkViewCore's.
class CQuenmarkView final : public QTabWidget, public CQuenmarkViewCore
{
    Q_OBJECT
public:
    CQuenmarkView(CQuenmarkDoc& document, const DataServices& services, QWidget* parent = nullptr);
    ~CQuenmarkView() override;

    IDataTab* GetDataView() const override;
    IImageTab* GetImageView() const override;
    IResultsTab* GetResultsView() const override;
    CDataView* Data() const { return m_Data; }
    // Null for a test without images.
    CImageView* Image() const { return m_Image; }
    // Null until the first results arrive.
    ResultsView* Results() const { return m_Results; }

protected:
    int CreateResultsTab() override;
    void ActivateTab(int index) override;

private:
    CQuenmarkDoc& m_Document;
    DataServices m_Services;
    CDataView* m_Data;
    CImageView* m_Image = nullptr;
    ResultsView* m_Results = nullptr;
};

} // namespace quenmark
