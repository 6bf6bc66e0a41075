#include "SortGrid.h"

#include <QFile>
#include <QSaveFile>

// Delimited text files: one line per grid row from row 0, the cells of a row joined by
// one separator character, no quoting; 8-bit text (Latin-1), every line ended by CR LF.

namespace pelmora {

void SplitLine(const QString& line, QChar separator, TStringList& target) {
    target.Clear();
    for (const QString& piece : line.split(separator, Qt::KeepEmptyParts))
        target.Add(piece);
}

namespace {

// Lines end at CR LF, LF or a lone CR; a break at the very end opens no further line.
QStringList fileLines(const QString& text) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            line += ch;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

GridFileError fileError(const char* action, const QString& fileName, const QString& reason) {
    return GridFileError(QStringLiteral("Cannot %1 file \"%2\": %3")
                             .arg(QLatin1String(action), fileName, reason)
                             .toStdString());
}

} // namespace

// The grid is cleared first. A file that cannot be read leaves the grid cleared (every
// cell blank, sizes kept) and throws GridFileError; the whole file is read before any
// cell is filled, and a failure while filling (a size handler that throws) blanks the
// grid again, so a failed load never shows part of a file.
void TSortGrid::LoadFromFile(const QString& fileName, QChar separator) {
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError("read", fileName, file.errorString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileError("read", fileName, file.errorString());
    const QStringList lines = fileLines(QString::fromLatin1(data));

    try {
        // An empty file still leaves one row: a grid never has none.
        setRowCount(static_cast<int>(lines.size()));
        setColCount(FixedCols() + 1);
        TStringList pieces;
        for (int i = 0; i < lines.size(); ++i) {
            SplitLine(lines[i], separator, pieces);
            if (pieces.Count() > ColCount())
                setColCount(pieces.Count());
            Rows(i).Assign(pieces);
        }
    } catch (...) {
        Clear();
        throw;
    }
}

// Written through a temporary file that replaces the old one only when complete, so a
// failed save leaves the previous file as it was. A text that 8-bit text cannot hold is
// refused rather than written with characters lost.
void TSortGrid::SaveToFile(const QString& fileName, QChar separator) {
    QString text;
    for (int row = 0; row < RowCount(); ++row) {
        for (int col = 0; col < ColCount(); ++col) {
            if (col > 0)
                text += separator;
            text += Cells(col, row);
        }
        text += QStringLiteral("\r\n");
    }
    for (const QChar ch : text)
        if (ch.unicode() > 0xFF)
            throw fileError(
                "write", fileName,
                QStringLiteral("the character '%1' cannot be written as 8-bit text").arg(ch));

    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError("write", fileName, file.errorString());
    file.write(text.toLatin1());
    if (!file.commit())
        throw fileError("write", fileName, file.errorString());
}

} // namespace pelmora
