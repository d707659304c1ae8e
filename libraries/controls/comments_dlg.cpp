/*
 * Runs a modal-style editor for comments in two modes that share one constructor for the controls.
 * The text is shown with bare line feeds and handed out with CR LF. Save passes through the save
 * check first, then writes the file if there is one, and closes only when neither step fails. An
 * event filter on the controls takes Enter, Tab and Escape before they can act as dialog keys.
 */
#include "controls/comments_dlg.h"

#include "controls/core/comments_file.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

namespace controls {

CCommentsDlg::CCommentsDlg(const std::filesystem::path& file, orbisk::UiService& ui, QWidget* parent)
    : CCommentsDlg(file, CommentsLogEdit(file), ui, parent)
{
}

// The lambda keeps its own copy of the log edit, because the one passed in is a temporary of the
// public constructor. It holds `ui` by reference, so `ui` must outlive the dialog.
CCommentsDlg::CCommentsDlg(const std::filesystem::path& file, const SharedLogEdit& log, orbisk::UiService& ui,
                           QWidget* parent)
    : CCommentsDlg(
          QStringLiteral("Test Comments"), log.ReadAtOpen(),
          [log, &ui](const std::string& text) { return log.MayReplace(CommentsLines(text), ui); }, parent)
{
    // A path that is not empty is what makes accept() write; the text mode leaves it empty.
    m_File = file;
}

CCommentsDlg::CCommentsDlg(const std::string& text, SaveCheck maySave, QWidget* parent)
    : CCommentsDlg(QStringLiteral("Comments"), text, std::move(maySave), parent)
{
}

CCommentsDlg::CCommentsDlg(const QString& caption, const std::string& text, SaveCheck maySave,
                           QWidget* parent)
    : QDialog(parent), m_MaySave(std::move(maySave))
{
    setWindowTitle(caption);
    m_Edit = new QPlainTextEdit(this);
    m_Edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_Edit->setMinimumSize(440, 260);
    QString shown = QString::fromStdString(text);
    // Text() puts a CR before each line feed, so none may stay in the edit: "a\r\nb" is held as
    // "a\nb" and comes back as "a\r\nb".
    shown.remove(QLatin1Char('\r'));
    m_Edit->setPlainText(shown);
    m_Save = new QPushButton(QStringLiteral("Save"), this);
    m_Save->setDefault(true);
    m_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Save);
    buttons->addWidget(m_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_Edit, 1);
    layout->addLayout(buttons);
    connect(m_Save, &QPushButton::clicked, this, &CCommentsDlg::accept);
    connect(m_Cancel, &QPushButton::clicked, this, &CCommentsDlg::reject);
    // Enter, Tab and Escape are the dialog's whichever control has the focus.
    for (QObject* control : std::initializer_list<QObject*>{m_Edit, m_Save, m_Cancel})
        control->installEventFilter(this);
    m_Edit->setFocus();
}

std::string CCommentsDlg::Text() const
{
    QString text = m_Edit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

void CCommentsDlg::accept()
{
    // The check runs before the write, so a refusal leaves the file untouched.
    if (m_MaySave && !m_MaySave(Text()))
        return;
    if (!m_File.empty() && !SaveCommentsFile(m_File, Text())) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                                    QStringLiteral("Cannot write the comments log: ") +
                                        QString::fromStdString(m_File.string()),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once and the box deletes itself when closed; the return below skips
        // QDialog::accept(), so Save can be tried again.
        box->open();
        return;
    }
    QDialog::accept();
}

void CCommentsDlg::AppendAtEnd(const QString& text)
{
    m_Edit->setFocus();
    QTextCursor cursor = m_Edit->textCursor();
    // Moving without keeping the anchor also drops a selection, so the insertion never overwrites
    // selected text.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    m_Edit->setTextCursor(cursor);
    m_Edit->ensureCursorVisible();
}

bool CCommentsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Returning true keeps the key from the control, which would otherwise also insert at the
        // caret or press a button. Modifiers are not looked at, so Ctrl+Enter appends too.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            AppendAtEnd(QStringLiteral("\n"));
            return true;
        case Qt::Key_Tab:
            AppendAtEnd(QStringLiteral("\t"));
            return true;
        case Qt::Key_Escape:
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CCommentsDlg::keyPressEvent(QKeyEvent* event)
{
    // The filter watches only the three controls; an Escape that reaches the dialog itself would
    // make QDialog reject and lose the text.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace controls
