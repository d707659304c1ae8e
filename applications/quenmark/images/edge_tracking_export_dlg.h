#pragma once

#include "controls/veltrane_colored_dialog.h"
#include "quenmark/core/dilation_export.h"
#include "quenmark/core/dilation_image_list.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace orbisk {
class BusyRunner;
class UiService;
} // namespace orbisk

namespace quenmark {

class EdgeTracker;
class SavePathChooser;

// What the dilation export needs of the program and of its test.
struct EdgeTrackingExportServices
{
    orbisk::UiService& ui;
    SavePathChooser& chooser;
    orbisk::BusyRunner& runner; // the export's worker, behind the progress window with Cancel
    std::filesystem::path testFolder;
    // Display names of the images selected in the image view, in index order.
    std::function<std::vector<std::string>()> selectedImages;
    // The test's images, for the worker.
    std::function<DilationImageSource()> images;
};

// "Export Data": the images whose widths go into a dilation table, and the
// file it is written to. Modeless; it opens on the next free
// "Dilations<N>.csv" of the test folder with the selected images listed, and
// closes once the table is written.
class EdgeTrackingExportDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    // `tracker` (the image view's, not owned) gives the box and line count at Export.
    EdgeTrackingExportDlg(const EdgeTracker& tracker, EdgeTrackingExportServices services,
                          QWidget* parent = nullptr);

    QListWidget* ImageList() const { return m_List; }
    QLineEdit* PathEdit() const { return m_Path; }
    QPushButton* AddButton() const { return m_Add; }
    QPushButton* DeleteButton() const { return m_Delete; }
    QPushButton* ClearButton() const { return m_Clear; }
    QPushButton* BrowseButton() const { return m_Browse; }
    QPushButton* ExportButton() const { return m_ExportButton; }

    // Lists the images selected in the image view that are not listed yet.
    void OnAdd();
    void OnDelete();
    void OnClear();
    void OnBrowse();
    // Export: writes the table on a worker; the dialog closes once it is written.
    void accept() override;

private:
    void ShowList();

    const EdgeTracker& m_Tracker;
    EdgeTrackingExportServices m_Services;
    DilationImageList m_Images;
    bool m_Exporting = false;
    QListWidget* m_List;
    QLineEdit* m_Path;
    QPushButton* m_Add;
    QPushButton* m_Delete;
    QPushButton* m_Clear;
    QPushButton* m_Browse;
    QPushButton* m_ExportButton;
};

} // namespace quenmark
