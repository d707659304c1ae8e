#pragma once

#include "quenmark/core/summary_doc.h"
#include "quenmark/data/data_services.h"

#include <QWidget>

#include <filesystem>
#include <vector>

class QPushButton;
class QScrollArea;

namespace quenmark {

class SummaryContainer;

// The "Summary" window of a comparison: the Export button in the left strip
// and an axis panel per axis with values from x = 85, each half of the rest
// of the view wide, scrolling sideways. A later comparison appends its panels
// after those still open.
class SummaryView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPanelsLeft = 85;

    SummaryView(DataServices services, QWidget* parent = nullptr);

    SummaryDoc& Document() { return m_Document; }
    // A panel for every axis of the document's comparison that has values.
    void AddPanels();
    const std::vector<SummaryContainer*>& Panels() const { return m_Panels; }
    QPushButton* ExportButton() const { return m_Export; }
    QScrollArea* ScrollArea() const { return m_Scroll; }

    // Drops the closed panels and places the others side by side.
    void LayoutPanels();
    // "Export": every panel's block into the file the export dialog names.
    void OnExport();
    // False after telling the user the path and the reason.
    bool WriteExportFile(const std::filesystem::path& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DataServices m_Services;
    SummaryDoc m_Document;
    QScrollArea* m_Scroll;
    QWidget* m_Area;
    QPushButton* m_Export;
    std::vector<SummaryContainer*> m_Panels;
};

} // namespace quenmark
