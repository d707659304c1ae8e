#pragma once

#include "quenmark/core/quenmark_view_core.h"

#include <QTabWidget>

namespace quenmark {

class CQuenmarkDoc;
class DataTab;
class ImageTab;
class ResultsTab;

// A test's tab view: "Data" and "Image", and "Results" once there are results.
// The rules (which tab carries what to which) are CQuenmarkViewCore's.
class CQuenmarkView final : public QTabWidget, public CQuenmarkViewCore
{
    Q_OBJECT
public:
    explicit CQuenmarkView(CQuenmarkDoc& document, QWidget* parent = nullptr);
    ~CQuenmarkView() override;

    IDataTab* GetDataView() const override;
    IImageTab* GetImageView() const override;
    IResultsTab* GetResultsView() const override;
    DataTab* Data() const { return m_Data; }

protected:
    int CreateResultsTab() override;
    void ActivateTab(int index) override;

private:
    CQuenmarkDoc& m_Document;
    DataTab* m_Data;
    ImageTab* m_Image;
    ResultsTab* m_Results = nullptr;
};

} // namespace quenmark
