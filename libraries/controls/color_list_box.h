#pragma once

#include "display/resize_rect.h"

#include <QListWidget>

namespace controls {

// A list whose lines are written each in its own colour; a selected line is
// filled with its colour and written in the inverse one. Colour 0 (black)
// lines use the palette's text colours.
class CColorListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CColorListBox(QWidget* parent = nullptr);

    // Adds a line in `color` (0x00BBGGRR); its index.
    int AddString(const QString& text, orbisk::ColorRef color);
    orbisk::ColorRef LineColor(int index) const;
};

} // namespace controls
