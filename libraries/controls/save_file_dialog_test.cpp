#include "controls/save_file_dialog.h"

#include "images/test_scratch_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace controls {
namespace {

namespace fs = std::filesystem;

// Plays the user: types a name into the file dialog and accepts it, and
// answers a replace question as told; a dialog still open after that is
// cancelled.
class SaveDialogUser
{
public:
    SaveDialogUser(QString name, QMessageBox::StandardButton answer)
        : m_Name(std::move(name)), m_Answer(answer)
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Act(); });
        m_Timer.start(20);
    }
    const QStringList& Questions() const { return m_Questions; }

private:
    void Act()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_Questions << box->text();
            box->button(m_Answer)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog != nullptr && !m_Typed) {
            m_Typed = true;
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_Name);
            // Later: the dialog's own checks may ask, and this timer does not
            // fire again until its handler has returned.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        } else if (dialog != nullptr) {
            dialog->reject();
        }
    }

    QString m_Name;
    QMessageBox::StandardButton m_Answer;
    bool m_Typed = false;
    QStringList m_Questions;
    QTimer m_Timer;
};

class SaveFileDialogTest : public orbisk::ScratchFolder
{
protected:
    QString Ask() const
    {
        return AskSaveFileName(nullptr, QStringLiteral("Save"), QString::fromStdString(m_Folder.string()),
                               QStringLiteral("PNG Image (*.png)"), QStringLiteral("png"));
    }
};

TEST_F(SaveFileDialogTest, ANameTypedWithoutItsSuffixAsksBeforeReplacingTheFile)
{
    std::ofstream(m_Folder / "picture.png") << "kept";
    struct Case
    {
        QMessageBox::StandardButton answer;
        fs::path chosen; // none: the dialog was cancelled after the answer
    };
    for (const Case& c : {Case{QMessageBox::No, {}}, Case{QMessageBox::Yes, m_Folder / "picture.png"}}) {
        SCOPED_TRACE(c.answer);
        SaveDialogUser user(QStringLiteral("picture"), c.answer);
        const QString chosen = Ask();
        ASSERT_EQ(user.Questions().size(), 1);
        EXPECT_TRUE(user.Questions()[0].contains(QStringLiteral("picture.png")))
            << user.Questions()[0].toStdString();
        EXPECT_EQ(fs::path(chosen.toStdString()), c.chosen);
    }
}

TEST_F(SaveFileDialogTest, ANewNameGetsItsSuffixWithoutAQuestion)
{
    SaveDialogUser user(QStringLiteral("graph"), QMessageBox::No);
    EXPECT_EQ(fs::path(Ask().toStdString()), m_Folder / "graph.png");
    EXPECT_TRUE(user.Questions().isEmpty());
}

} // namespace
} // namespace controls
