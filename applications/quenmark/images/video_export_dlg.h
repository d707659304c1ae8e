#pragma once

#include "controls/veltrane_colored_dialog.h"
#include "quenmark/core/video_export_settings.h"
#include "review/image_name_list.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace orbisk {
class UiService;
}

namespace quenmark {

class SavePathChooser;

// What the video export dialog needs of the program and of the image view.
struct VideoExportServices
{
    orbisk::UiService& ui;
    SavePathChooser& chooser;
    std::filesystem::path testFolder;
    bool hasAuxiliaryImages = false;
    int layoutCode = 0; // the image view's
    // Display names of the images selected in the image view, in index order.
    std::function<std::vector<std::string>()> selectedImages;
    // Exports with the stored settings; the export goes on after the dialog has closed.
    std::function<void()> exportVideo;
};

// "Export Video (MP4)": the images that become a video, one frame each in
// the list's order (alphabetical, ignoring case), with frame rate, size,
// image windows, graph and colour. Modeless. It opens on the next free
// "Movie<N>.mp4" of the test folder with the selected images listed; OK
// stores the choices in the image view's settings, starts the export and
// closes; Cancel stores nothing.
class VideoExportDlg final : public controls::VeltraneColoredDialog
{
    Q_OBJECT
public:
    // The settings (the image view's) give the frame rate and colour to start with.
    VideoExportDlg(VideoExportSettings& settings, VideoExportServices services, QWidget* parent = nullptr);

    QListWidget* ImageList() const { return m_List; }
    QPushButton* AddButton() const { return m_Add; }
    QPushButton* DeleteButton() const { return m_Delete; }
    QPushButton* ClearButton() const { return m_Clear; }
    QLineEdit* FrameRate() const { return m_FrameRate; }
    QComboBox* ImageSize() const { return m_ImageSize; }
    QLabel* ImageSourceLabel() const { return m_ImageSourceLabel; }
    QComboBox* ImageSource() const { return m_ImageSource; }
    QCheckBox* ShowGraph() const { return m_ShowGraph; }
    QRadioButton* Color() const { return m_Color; }
    QRadioButton* Grayscale() const { return m_Grayscale; }
    QLineEdit* PathEdit() const { return m_Path; }
    QPushButton* BrowseButton() const { return m_Browse; }
    QPushButton* OkButton() const { return m_Ok; }

    // Lists the images selected in the image view that are not listed yet.
    void OnAdd();
    void OnDelete();
    void OnClear();
    void OnBrowse();
    void accept() override;

private:
    void ShowList();

    VideoExportSettings& m_Settings;
    VideoExportServices m_Services;
    review::ImageNameList m_Names{review::ImageNameList::Style::SortedIgnoringCase};
    QListWidget* m_List;
    QPushButton* m_Add;
    QPushButton* m_Delete;
    QPushButton* m_Clear;
    QLineEdit* m_FrameRate;
    QComboBox* m_ImageSize;
    QLabel* m_ImageSourceLabel;
    QComboBox* m_ImageSource;
    QCheckBox* m_ShowGraph;
    QRadioButton* m_Color;
    QRadioButton* m_Grayscale;
    QLineEdit* m_Path;
    QPushButton* m_Browse;
    QPushButton* m_Ok;
};

} // namespace quenmark
