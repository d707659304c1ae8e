#pragma once

#include <QComboBox>

namespace controls {

// The editable combo box of a toolbar (the zoom box): its own 13-pixel
// "Segoe UI" font, a most-recently-used list of at most ten entries, and Enter
// applies the typed value at once, without leaving the box.
class CSmartComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 10;

    explicit CSmartComboBox(QWidget* parent = nullptr);

    // Puts the text first in the list: an entry with the same text moves up,
    // the last entry goes when the list is full. Returns its index (0), or -1
    // for an empty text.
    int AddToHistory(const QString& text);

signals:
    // Enter was pressed in the box; `text` is what it shows.
    void EnterPressed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace controls
