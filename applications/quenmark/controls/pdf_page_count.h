#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace quenmark::test {

// The number of page objects in a PDF file written by Qt, for tests; -1 when it cannot be read.
inline int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Every page object, not the page tree ("/Pages").
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return static_cast<int>(QString::fromLatin1(file.readAll()).count(page));
}

} // namespace quenmark::test
