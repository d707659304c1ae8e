/*
 * Collects images, an output name and the movie settings, then has a worker render the movie. The
 * constructor fills the widgets from the settings. accept checks the input, writes the choices
 * back, builds a MovieJob and hands it to the busy runner; OnMovieDone receives the outcome,
 * reports it and closes the dialog if the movie was written. m_Rendering is set between these two,
 * so a second OK does nothing while a movie is being made.
 */
#include "review/ui/create_avi_dlg.h"

#include "platform/busy_runner.h"
#include "platform/ui_service.h"
#include "review/movie_job.h"
#include "review/numbered_file_name.h"
#include "review/review_export_source.h"
#include "review/tracking_runner.h"
#include "review/ui/export_dialog_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace review {

// The source, the settings, the UI service and the runner are kept by reference and must outlive
// the dialog.
CCreateAVIDlg::CCreateAVIDlg(ReviewMovieSource& source, AviMovieSettings& settings, orbisk::UiService& ui,
                             orbisk::BusyRunner& busy, QWidget* parent)
    : QDialog(parent), m_Source(source), m_Settings(settings), m_Ui(ui), m_Busy(busy),
      m_Images(new ImageListGroup(
          ImageNameList::Style::SortedIgnoringCase,
          [&source] { return SelectedImageDisplayNames(source.Review()); }, this)),
      m_Output(new OutputFileGroup(QStringLiteral("Avi Files (*.avi)"), QStringLiteral("avi"), this)),
      m_Titles(new QCheckBox(QStringLiteral("Add Image Titles (Filenames)"), this)),
      m_ImageSize(new QComboBox(this)), m_FrameRate(new QSpinBox(this)),
      m_Compress(new QCheckBox(QStringLiteral("Compress"), this)),
      m_Advanced(new QPushButton(QStringLiteral("Advanced"), this)),
      m_Grayscale(new QRadioButton(QStringLiteral("Grayscale"), this)),
      m_Color(new QRadioButton(QStringLiteral("Color"), this))
{
    setWindowTitle(QStringLiteral("Create Avi Video"));
    // Written through the reference at once, so it holds even when the dialog is cancelled.
    settings.m_GreyTint = 0;
    m_Output->SetPath(MakeDefaultFileName(source.GetTestFolder(), "Movie", "avi").string());
    m_Titles->setChecked(settings.m_Titles);
    // The order must match SizeIndexFromDivisor and DivisorFromSizeIndex: index 2, 33%, stands for
    // divisor 3.
    m_ImageSize->addItems(
        {QStringLiteral("100%"), QStringLiteral("50%"), QStringLiteral("33%"), QStringLiteral("25%")});
    m_ImageSize->setCurrentIndex(SizeIndexFromDivisor(settings.m_SizeDivisor));
    // The range comes before the value: QSpinBox cuts a value to its current range, which starts
    // as 0 to 99, so a stored 200 would become 99.
    m_FrameRate->setRange(1, 1000);
    m_FrameRate->setValue(settings.m_FrameRate);
    m_Compress->setChecked(settings.m_Compress);
    // The frames' compression is the JPEG quality Compress chooses: there is nothing more to set.
    m_Advanced->setEnabled(false);
    m_Advanced->setAutoDefault(false);
    (settings.m_Colour ? m_Color : m_Grayscale)->setChecked(true);

    auto* compression = new QGroupBox(QStringLiteral("Compression"), this);
    auto* compressionLayout = new QHBoxLayout(compression);
    compressionLayout->addWidget(m_Compress);
    compressionLayout->addWidget(m_Advanced);
    auto* appearance = new QGroupBox(QStringLiteral("Appearance"), this);
    auto* form = new QFormLayout(appearance);
    form->addRow(m_Titles);
    form->addRow(QStringLiteral("Image Size"), m_ImageSize);
    form->addRow(QStringLiteral("Frame Rate (fps)"), m_FrameRate);
    auto* colours = new QHBoxLayout;
    colours->addWidget(m_Grayscale);
    colours->addWidget(m_Color);
    form->addRow(colours);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Leads to this class's accept, so OK starts the movie instead of closing the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &CCreateAVIDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCreateAVIDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Images, 1);
    layout->addWidget(appearance);
    layout->addWidget(compression);
    layout->addWidget(m_Output);
    layout->addWidget(buttons);

    // Delete removes the selected images wherever the focus is, except in
    // the output name, where it edits the text.
    for (QWidget* child : findChildren<QWidget*>())
        if (!qobject_cast<QLineEdit*>(child))
            child->installEventFilter(this);

    // The dialog opens with the images selected in the review already listed.
    m_Images->OnSet();
}

// Sees the keys of the children that existed when the constructor installed it; a widget added
// later needs its own installEventFilter. The event is passed on to the base class rather than
// swallowed.
bool CCreateAVIDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        m_Images->OnDelete();
    return QDialog::eventFilter(watched, event);
}

void CCreateAVIDlg::accept()
{
    if (m_Rendering)
        return;
    std::string errors;
    // Both checks run before anything is shown, so one message can name both problems.
    if (m_Output->Path().empty())
        errors += "Error:  Output Filename is Required \n";
    if (m_Images->Names().empty())
        errors += "Error:  No Images Selected \n";
    if (!errors.empty()) {
        m_Ui.MessageBox(errors, "", orbisk::MB_OK);
        return;
    }
    // Done before the job is made, so the name shown is the name written: "clip" becomes
    // "clip.avi".
    m_Output->SetPath(WithExtension(m_Output->Path(), ".avi"));
    // The settings change only after the checks have passed, and before MakeMovieJob reads them.
    // They keep the new values even if the movie then fails or is cancelled.
    m_Settings.m_FrameRate = m_FrameRate->value();
    m_Settings.m_Titles = m_Titles->isChecked();
    m_Settings.m_SizeDivisor = DivisorFromSizeIndex(m_ImageSize->currentIndex());
    m_Settings.m_Compress = m_Compress->isChecked();
    m_Settings.m_Colour = m_Color->isChecked();

    // Built here, before the worker starts, so the worker needs neither the dialog nor the source.
    // Both callbacks share the job and the outcome, which live as long as either callback does.
    std::shared_ptr<MovieJob> job = MakeMovieJob(m_Source, m_Images->Names(), m_Output->Path(), m_Settings);
    auto outcome = std::make_shared<MovieOutcome>();
    // Set before the run starts: a runner that works inline, as in the tests, has already cleared
    // it again through OnMovieDone when RunCounted returns.
    m_Rendering = true;
    // Becomes null when the dialog is deleted, and the end callback then does nothing.
    QPointer<CCreateAVIDlg> self = this;
    // The worker holds everything it renders: the dialog may go meanwhile.
    m_Busy.RunCounted(
        "Creating the movie...",
        [job, outcome](const std::atomic<bool>& cancel, orbisk::BusyProgress& steps) {
            // Turns the runner's cancel flag and step counter into the TrackingProgress that
            // RenderMovie asks after each image.
            BusyWindowProgress progress(cancel, steps);
            *outcome = CAviCreator2().RenderMovie(*job, &progress);
            return outcome->status == MovieOutcome::Status::Written;
        },
        [self, job, outcome](bool, bool cancelled) {
            // After a cancel the worker's outcome is not used; a plain Cancelled one takes its
            // place.
            if (self)
                self->OnMovieDone(cancelled ? MovieOutcome{MovieOutcome::Status::Cancelled, 0, {}} : *outcome,
                                  job->output, cancelled);
        },
        orbisk::BusyAtEnd::Cancel);
}

void CCreateAVIDlg::OnMovieDone(const MovieOutcome& outcome, const std::filesystem::path& output,
                                bool cancelled)
{
    // Cleared on every path, or the next OK would be ignored.
    m_Rendering = false;
    // The dialog stays open without a message, ready for another try.
    if (cancelled)
        return;
    const std::string message = outcome.Message(output);
    if (!message.empty())
        m_Ui.MessageBox(message, "", orbisk::MB_OK);
    // The base class is named because this class's own accept would start another movie. A movie
    // with images left out shows its message first and then closes the dialog too.
    if (outcome.status == MovieOutcome::Status::Written)
        QDialog::accept();
}

} // namespace review
