#pragma once

#include <QString>

class QWidget;

namespace controls {

// Asks for the name of a file to write, of one kind (`filter`, for example
// "PNG Image (*.png)"). A name typed without `suffix` gets it before the
// dialog looks for an existing file of that name, so that replacing a file is
// always asked first. Qt's own dialog: a platform dialog would ask about the
// name as typed and get the suffix only afterwards. Empty when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        const QString& suffix);

} // namespace controls
