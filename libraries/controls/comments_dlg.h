#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace orbisk {
class UiService;
}

namespace controls {

class SharedLogEdit;

// The comments of a test in a multi-line edit with "Save" and "Cancel". Given
// a file ("Test Comments") it loads the file and Save writes it back, asking
// through `ui` before it replaces comments saved elsewhere while it was open;
// given a text ("Comments") Save asks `maySave`, then only closes, and the
// caller takes Text() and keeps the file itself. Enter and Tab append a line
// end or a tab at the end of the text wherever the caret is, and never press
// a button; Escape does nothing, so the text is not lost by a stray key
// (Cancel and the close box still discard it).
class CCommentsDlg : public QDialog
{
    Q_OBJECT
public:
    // Whether the text may be saved; false keeps the dialog open with it.
    using SaveCheck = std::function<bool(const std::string& text)>;

    CCommentsDlg(const std::filesystem::path& file, orbisk::UiService& ui, QWidget* parent = nullptr);
    CCommentsDlg(const std::string& text, SaveCheck maySave = {}, QWidget* parent = nullptr);

    // The edit's text, lines ended by CR LF.
    std::string Text() const;
    QPlainTextEdit* Edit() const { return m_Edit; }
    QPushButton* SaveButton() const { return m_Save; }

    // Save: a text the save check refuses, or in file mode a file that cannot
    // be written (reported), keeps the dialog open with the text.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CCommentsDlg(const std::filesystem::path& file, const SharedLogEdit& log, orbisk::UiService& ui,
                 QWidget* parent);
    CCommentsDlg(const QString& caption, const std::string& text, SaveCheck maySave, QWidget* parent);
    void AppendAtEnd(const QString& text);

    std::filesystem::path m_File;
    SaveCheck m_MaySave;
    QPlainTextEdit* m_Edit;
    QPushButton* m_Save;
    QPushButton* m_Cancel;
};

} // namespace controls
