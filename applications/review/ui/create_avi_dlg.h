#pragma once

#include "review/avi_movie_settings.h"
#include "review/ui/avi_creator2.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orbisk {
class BusyRunner;
class UiService;
} // namespace orbisk

namespace review {

class ImageListGroup;
class OutputFileGroup;
class ReviewMovieSource;

// "Create Avi Video": a sorted list of review images becomes a movie, one
// frame per image, rendered on a worker behind a progress window with
// Cancel. The choices go back to the settings only with OK, so Cancel keeps
// those of the last movie. A written movie closes the dialog; a movie that
// could not be written leaves it open with the reason.
class CCreateAVIDlg final : public QDialog
{
    Q_OBJECT
public:
    // The settings outlive the dialog (the main frame keeps them); their grey tint becomes 0.
    CCreateAVIDlg(ReviewMovieSource& source, AviMovieSettings& settings, orbisk::UiService& ui,
                  orbisk::BusyRunner& busy, QWidget* parent = nullptr);

    ImageListGroup* Images() const { return m_Images; }
    OutputFileGroup* Output() const { return m_Output; }
    QCheckBox* Titles() const { return m_Titles; }
    QComboBox* ImageSize() const { return m_ImageSize; }
    QSpinBox* FrameRate() const { return m_FrameRate; }
    QCheckBox* Compress() const { return m_Compress; }
    QPushButton* Advanced() const { return m_Advanced; }
    QRadioButton* Grayscale() const { return m_Grayscale; }
    QRadioButton* Color() const { return m_Color; }
    bool IsRendering() const { return m_Rendering; }

    // OK: the checks, then the movie.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnMovieDone(const MovieOutcome& outcome, const std::filesystem::path& output, bool cancelled);

    ReviewMovieSource& m_Source;
    AviMovieSettings& m_Settings;
    orbisk::UiService& m_Ui;
    orbisk::BusyRunner& m_Busy;
    ImageListGroup* m_Images;
    OutputFileGroup* m_Output;
    QCheckBox* m_Titles;
    QComboBox* m_ImageSize;
    QSpinBox* m_FrameRate;
    QCheckBox* m_Compress;
    QPushButton* m_Advanced;
    QRadioButton* m_Grayscale;
    QRadioButton* m_Color;
    bool m_Rendering = false;
};

} // namespace review
