/*
 * Builds the about dialog in its constructor: a picture scaled to the screen's density, the
 * version, a notice and an OK button, stacked in a page that can scroll.
 */
#include "brascot/ui/about_dlg.h"

#include "brascot/ui/brascot_art.h"
#include "controls/scrolled_page.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace brascot {

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), m_Picture(new QLabel(this)),
      m_Version(new QLabel(QStringLiteral("Software Version 12.58"), this))
{
    setWindowTitle(QStringLiteral("About Torvanel"));
    // 680 x 529 at 96 dpi, larger on a denser screen.
    const QScreen* display = screen();
    // At 120 dpi the factor is 1.25 and the picture becomes 850 x 661, the fraction being cut.
    // Without a screen it stays at 680 x 529.
    const double sx = display != nullptr ? display->logicalDotsPerInchX() / 96.0 : 1.0;
    const double sy = display != nullptr ? display->logicalDotsPerInchY() / 96.0 : 1.0;
    // Each direction has its own factor, so the picture is stretched to the exact size instead of
    // keeping its proportions.
    m_Picture->setPixmap(SplashPicture().scaled(static_cast<int>(680 * sx), static_cast<int>(529 * sy),
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    auto* notice = new QLabel(
        QStringLiteral("Control program for the mechanical testing of small biological specimens."), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAboutDlg::accept);
    // On a screen lower than the picture the dialog scrolls.
    auto* layout = new QVBoxLayout(controls::MakeScrolledPage(*this));
    layout->addWidget(m_Picture);
    layout->addWidget(m_Version);
    layout->addWidget(notice);
    layout->addWidget(buttons);
}

} // namespace brascot
