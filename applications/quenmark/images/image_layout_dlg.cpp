/*
 * Builds a row of checkable sketch buttons from one table of arrangements and, on a click, writes
 * the chosen code through the caller's reference before accepting. The same table drives the
 * building, the lookup and the pressed-in state.
 */
#include "quenmark/images/image_layout_dlg.h"

#include "quenmark/core/image_view_rules.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace quenmark {

namespace {

struct LayoutChoice
{
    int code;
    // Also the button's object name, by which LayoutButton() finds it, so captions must differ
    // from one another.
    const char* caption;
    const char* tip;
};
// In the dialog's order, left to right.
constexpr LayoutChoice kChoices[] = {
    {kSideBySide, "Side By Side", "Side By Side"},
    {kTopAndBottom, "Above And Below", "Top And Bottom"},
    {kPictureInPicture, "Picture In Picture", "Picture In Picture"},
    {kPrimaryOnly, "Primary Only", "Primary Only"},
    {kAuxiliaryOnly, "Auxiliary Only", "Auxiliary Only"},
};

// The arrangement drawn as A and B windows.
QString Sketch(int code)
{
    switch (code) {
    case kSideBySide:
        return QStringLiteral("A | B");
    case kTopAndBottom:
        return QStringLiteral("A\n—\nB");
    case kPictureInPicture:
        return QStringLiteral("A [b]");
    case kPrimaryOnly:
        return QStringLiteral("A");
    default:
        return QStringLiteral("B");
    }
}

} // namespace

ImageLayoutDlg::ImageLayoutDlg(int& layoutCode, QWidget* parent)
    : VeltraneColoredDialog(parent), m_LayoutCode(layoutCode)
{
    setWindowTitle(QStringLiteral("Primary (A) and Auxiliary (B) Image Layout"));
    auto* grid = new QGridLayout(this);
    // The table is indexed up to kImageLayoutCount, so a new arrangement needs its row in kChoices
    // too.
    for (int column = 0; column < kImageLayoutCount; ++column) {
        const LayoutChoice& choice = kChoices[column];
        auto* button = new QPushButton(Sketch(choice.code), this);
        button->setObjectName(QString::fromLatin1(choice.caption));
        button->setToolTip(QString::fromLatin1(choice.tip));
        button->setCheckable(true);
        button->setChecked(choice.code == layoutCode);
        button->setMinimumSize(120, 90);
        connect(button, &QPushButton::clicked, this, [this, code = choice.code] { Choose(code); });
        grid->addWidget(button, 0, column);
        grid->addWidget(new QLabel(QString::fromLatin1(choice.caption), this), 1, column, Qt::AlignHCenter);
    }
}

QPushButton* ImageLayoutDlg::LayoutButton(int code) const
{
    // A code without a row in the table gives null.
    for (const LayoutChoice& choice : kChoices)
        if (choice.code == code)
            return findChild<QPushButton*>(QString::fromLatin1(choice.caption));
    return nullptr;
}

void ImageLayoutDlg::Choose(int code)
{
    m_LayoutCode = code;
    // Clicking a checkable button flips it, so choosing the arrangement already pressed in would
    // leave it up; setting them all again leaves exactly the chosen one down.
    for (const LayoutChoice& choice : kChoices)
        LayoutButton(choice.code)->setChecked(choice.code == code);
    accept();
}

} // namespace quenmark
