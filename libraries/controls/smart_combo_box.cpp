/*
 * Keeps a combo box's list as a most-recent-first history that callers fill through AddToHistory,
 * while Enter merely announces the typed text.
 */
#include "controls/smart_combo_box.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace controls {

CSmartComboBox::CSmartComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // The list is the history that AddToHistory keeps, not what was typed.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(kMaxEntries);
    QFont face(QStringLiteral("Segoe UI"));
    face.setPixelSize(13);
    face.setWeight(QFont::Normal);
    setFont(face);
}

int CSmartComboBox::AddToHistory(const QString& text)
{
    if (text.isEmpty())
        return -1;
    // Compares whole texts, case included. Removing the repeat before the size check means that
    // moving an entry up in a full list pushes no other out.
    const int existing = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (existing >= 0)
        removeItem(existing);
    if (count() >= kMaxEntries)
        removeItem(count() - 1);
    insertItem(0, text);
    return 0;
}

void CSmartComboBox::keyPressEvent(QKeyEvent* event)
{
    // Both the main and the keypad Enter count.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit EnterPressed(currentText());
    QComboBox::keyPressEvent(event);
}

} // namespace controls
