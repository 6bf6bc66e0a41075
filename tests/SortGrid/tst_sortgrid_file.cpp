// Delimited text files: splitting, the load and save round trip, 8-bit text and
// failures that name the file.
#include "GridFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// What a save run in a child process reported: "saved", "error: <message>", or why the
// child could not run the save as asked.
QString saveInChild(const std::function<void()>& save, rlim_t sizeLimit, bool unprivileged,
                    const QString& folder) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const auto say = [&](const QByteArray& text) {
            (void)!::write(channel[1], text.constData(), text.size());
            ::_exit(0);
        };
        // A write past the limit then fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // Root writes into any folder: the child becomes an ordinary user so that a
        // folder without write permission really refuses the temporary file.
        if (unprivileged && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            say("cannot drop root");
        if (unprivileged) {
            QFile probe(QDir(folder).filePath("probe"));
            if (probe.open(QIODevice::WriteOnly))
                say("the folder takes new files");
        }
        const rlimit limit{sizeLimit, sizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            say("cannot set the size limit");
        try {
            save();
            say("saved");
        } catch (const GridFileError& error) {
            say(QByteArray("error: ") + error.what());
        } catch (...) {
            say("another exception");
        }
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer.isEmpty() ? QStringLiteral("child ended with status %1").arg(status)
                            : QString::fromLocal8Bit(answer);
}

// A file of `size` bytes of numbered lines, so any change shows in a byte comparison.
QByteArray numberedLines(int size) {
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "old line " + QByteArray::number(i) + "\r\n";
    bytes.truncate(size);
    return bytes;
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

    // A file size limit stands in for a full disk. The grid's text is about 36,000 bytes
    // (1,000 a cell) or 1,900 (50 a cell, a file small enough for Qt's write buffer, which
    // reaches the disk only at the final flush); with a limit of 8,192 or 1,024 every save
    // must fail, name the file and the system's reason, and leave the old file exactly as
    // it was, through the temporary file and through the in-place rewrite used when the
    // folder takes no new file. Without a limit both ways save in full.
    void saveChecksEveryWrite_data() {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<int>("cellSize");
        QTest::newRow("temporary file, limited") << false << 100000 << true << 1000;
        QTest::newRow("temporary file, small, limited") << false << 100000 << true << 50;
        QTest::newRow("temporary file, unlimited") << false << 100000 << false << 1000;
        QTest::newRow("in place over a longer file, limited") << true << 100000 << true << 1000;
        QTest::newRow("in place over a shorter file, limited") << true << 300 << true << 1000;
        QTest::newRow("in place over a longer file, unlimited") << true << 100000 << false << 1000;
        QTest::newRow("in place over a shorter file, unlimited") << true << 300 << false << 1000;
    }
    void saveChecksEveryWrite() {
        QFETCH(bool, readOnlyFolder);
        QFETCH(int, oldSize);
        QFETCH(bool, limited);
        QFETCH(int, cellSize);
        QTemporaryDir dir;
        const QString path = dir.filePath("table.txt");
        const QByteArray old = numberedLines(oldSize);
        writeBytes(path, old);
        auto grid = makeGrid();
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                grid->setCells(col, row, QString(cellSize, QChar('a' + (row * 6 + col) % 26)));
        QByteArray expected;
        for (int row = 0; row < grid->RowCount(); ++row)
            expected += rowTexts(*grid, row).join(';').toLatin1() + "\r\n";

        if (readOnlyFolder) {
            // The child runs as an ordinary user (uid 65534 when the test runs as root):
            // it may pass through the folder and write the file, but not add to the folder.
            if (::getuid() == 0) {
                QVERIFY(::chown(path.toLocal8Bit().constData(), 65534, 65534) == 0);
                QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0755) == 0);
            } else {
                QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0555) == 0);
            }
        }
        const QString answer = saveInChild([&] { grid->SaveToFile(path, ';'); },
                                           limited ? (cellSize > 100 ? 8192 : 1024) : RLIM_INFINITY,
                                           readOnlyFolder, dir.path());
        ::chmod(dir.path().toLocal8Bit().constData(), 0700);

        if (limited) {
            QVERIFY2(answer.startsWith("error: ") && answer.contains(path), qPrintable(answer));
            QVERIFY2(answer.endsWith(": File too large"), qPrintable(answer));
            QCOMPARE(readBytes(path), old);
        } else {
            QCOMPARE(answer, QString("saved"));
            QCOMPARE(readBytes(path), expected);
        }
        // No temporary file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"table.txt"});
    }

    // Neither a FIFO without a writer nor a device is read: either would hold the window
    // (a FIFO blocks the open until a writer comes; /dev/zero never ends).
    void loadRefusesWhatIsNotARegularFile() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("fifo");
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
        // Should the load wait for a writer after all, this one comes and goes at once,
        // so the test fails instead of hanging.
        std::atomic<bool> done{false};
        std::thread writer([&] {
            while (!done) {
                const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        struct Join {
            std::atomic<bool>& done;
            std::thread& thread;
            ~Join() {
                done = true;
                thread.join();
            }
        } join{done, writer};

        auto grid = makeGrid();
        for (const QString& path : {fifo, QString("/dev/null")}) {
            fill(*grid, {{"h0", "h1"}, {"r1", "v"}});
            try {
                grid->LoadFromFile(path, ';');
                QFAIL(qPrintable("no error for " + path));
            } catch (const GridFileError& error) {
                QVERIFY2(QString(error.what()).contains(path), error.what());
                QVERIFY2(QString(error.what()).contains("not a regular file"), error.what());
            }
            QCOMPARE(rowTexts(*grid, 0).join("") + rowTexts(*grid, 1).join(""), QString());
        }
    }

    void loadRefusesAFileOverTheSizeLimit() {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a;b\r\n");
        QVERIFY(file.resize(MaxGridFileBytes + 1)); // sparse: no disk space needed
        file.close();
        auto grid = makeGrid();
        fill(*grid, {{"h0", "h1"}});
        try {
            grid->LoadFromFile(path, ';');
            QFAIL("no error for a file over the limit");
        } catch (const GridFileError& error) {
            QVERIFY2(QString(error.what()).contains(path), error.what());
            QVERIFY2(QString(error.what()).contains("16777216 bytes"), error.what());
        }
        QCOMPARE(rowTexts(*grid, 0).join(""), QString());
    }

    // Rows × widest line is what a grid holds: 5,000 one-cell lines and one line of 5,000
    // separators (15 KB) would ask for 25 million cells.
    void loadRefusesAGridOverTheCellLimit_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("widest");
        QTest::addColumn<bool>("loads");
        QTest::newRow("15 KB of one-cell lines and one long line") << 5000 << 5001 << false;
        QTest::newRow("one cell over") << 1000 << 1001 << false;
        QTest::newRow("at the limit") << 1000 << 1000 << true;
    }
    void loadRefusesAGridOverTheCellLimit() {
        QFETCH(int, lines);
        QFETCH(int, widest);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.txt");
        QByteArray bytes = QByteArray(widest - 1, ';') + "\r\n";
        for (int i = 1; i < lines; ++i)
            bytes += "x\r\n";
        writeBytes(path, bytes);
        auto grid = makeGrid();
        fill(*grid, {{"h0", "h1"}});
        try {
            grid->LoadFromFile(path, ';');
            QVERIFY2(loads, "no error for a grid over the limit");
            QCOMPARE(grid->RowCount(), lines);
            QCOMPARE(grid->ColCount(), widest);
            QCOMPARE(grid->Cells(0, lines - 1), QString("x"));
        } catch (const GridFileError& error) {
            QVERIFY2(!loads, error.what());
            QVERIFY2(QString(error.what()).contains(path), error.what());
            QVERIFY2(QString(error.what()).contains("more than the 1000000"), error.what());
            QCOMPARE(grid->RowCount(), 6);
            QCOMPARE(rowTexts(*grid, 0).join(""), QString());
        }
    }
};

QTEST_MAIN(FileTest)
#include "tst_sortgrid_file.moc"
