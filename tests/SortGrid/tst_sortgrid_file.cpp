// Delimited text files: splitting, the load and save round trip, 8-bit text and
// failures that name the file.
#include "GridFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace gridtest;

namespace {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList pieces(const QString& line, QChar separator) {
    TStringList list;
    list.Add("stale");
    SplitLine(line, separator, list);
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list.Strings(i);
    return result;
}

} // namespace

class FileTest : public QObject {
    Q_OBJECT

private slots:
    void splitLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("three pieces") << "a;b;c" << QStringList{"a", "b", "c"};
        QTest::newRow("no separator") << "d" << QStringList{"d"};
        QTest::newRow("empty line") << "" << QStringList{""};
        QTest::newRow("separator at the end") << "a;" << QStringList{"a", ""};
        QTest::newRow("only separators") << ";;" << QStringList{"", "", ""};
        QTest::newRow("other characters stay") << "1,5;x y" << QStringList{"1,5", "x y"};
    }
    void splitLine() {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        QCOMPARE(pieces(line, ';'), expected);
    }

    void loadAndSaveRoundTrip() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QString out = dir.filePath("out.txt");
        writeBytes(in, "a;b;c\r\nd\r\n");
        auto grid = makeGrid();
        grid->LoadFromFile(in, ';');
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->ColCount(), 3);
        QCOMPARE(rowTexts(*grid, 0), (QStringList{"a", "b", "c"}));
        QCOMPARE(rowTexts(*grid, 1), (QStringList{"d", "", ""}));
        grid->SaveToFile(out, ';');
        QCOMPARE(readBytes(out), QByteArray("a;b;c\r\nd;;\r\n"));
    }

    void linesEndingsAndEightBitText() {
        QTemporaryDir dir;
        const QString in = dir.filePath("in.txt");
        const QString out = dir.filePath("out.txt");
        // LF-only and CR-only line ends read too; bytes above 127 are Latin-1.
        writeBytes(in, "caf\xe9\t1\n\xc4pfel\t\r2\t3\t4");
        auto grid = makeGrid();
        grid->LoadFromFile(in, '\t');
        QCOMPARE(grid->RowCount(), 3);
        QCOMPARE(grid->ColCount(), 3);
        QCOMPARE(rowTexts(*grid, 0), (QStringList{"caf\u00e9", "1", ""}));
        QCOMPARE(rowTexts(*grid, 1), (QStringList{"\u00c4pfel", "", ""}));
        QCOMPARE(rowTexts(*grid, 2), (QStringList{"2", "3", "4"}));
        grid->SaveToFile(out, '\t');
        QCOMPARE(readBytes(out), QByteArray("caf\xe9\t1\t\r\n\xc4pfel\t\t\r\n2\t3\t4\r\n"));
    }

    void emptyFileLeavesOneBlankRow() {
        QTemporaryDir dir;
        const QString in = dir.filePath("empty.txt");
        writeBytes(in, "");
        auto grid = makeGrid();
        grid->setCells(1, 1, "x");
        grid->LoadFromFile(in, ';');
        QCOMPARE(grid->RowCount(), 1);
        QCOMPARE(grid->FixedRows(), 0);
        QCOMPARE(rowTexts(*grid, 0).join(""), QString());
    }

    void unreadableFileLeavesTheGridEmpty() {
        QTemporaryDir dir;
        const QString missing = dir.filePath("missing.txt");
        auto grid = makeGrid();
        fill(*grid, {{"h0", "h1"}, {"r1", "v"}});
        try {
            grid->LoadFromFile(missing, ';');
            QFAIL("no error for a missing file");
        } catch (const GridFileError& error) {
            QVERIFY2(QString(error.what()).contains(missing), error.what());
        }
        QCOMPARE(grid->RowCount(), 6);
        for (int row = 0; row < grid->RowCount(); ++row)
            QCOMPARE(rowTexts(*grid, row).join(""), QString());
    }

    void failedSavesNameTheFileAndKeepTheOldOne() {
        QTemporaryDir dir;
        auto grid = makeGrid(2, 2);
        grid->setCells(1, 1, "x");
        const QString noDir = dir.filePath("no/such/dir/out.txt");
        try {
            grid->SaveToFile(noDir, ';');
            QFAIL("no error for an unwritable path");
        } catch (const GridFileError& error) {
            QVERIFY2(QString(error.what()).contains(noDir), error.what());
        }

        const QString existing = dir.filePath("old.txt");
        writeBytes(existing, "old\r\n");
        grid->setCells(1, 1, "\u20ac"); // the euro sign has no 8-bit form here
        QVERIFY_THROWS_EXCEPTION(GridFileError, grid->SaveToFile(existing, ';'));
        QCOMPARE(readBytes(existing), QByteArray("old\r\n"));
    }
};

QTEST_MAIN(FileTest)
#include "tst_sortgrid_file.moc"
