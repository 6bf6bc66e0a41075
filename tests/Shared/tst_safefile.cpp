// The safe file writer under real faults: a file size limit, a file system that fills
// up, a folder that refuses new files, names that are no file. Each save runs in a child
// process, which reports the error it met, whether the old file is byte for byte as it
// was, and what the folder holds afterwards.
#include "Shared/SafeFile.h"
#include "support/FaultyChild.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

// Lets failing expectations show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Numbered lines, so that any change shows in a byte comparison.
QByteArray numbered(const char* word, qsizetype size) {
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += word + QByteArray::number(i) + '\n';
    bytes.truncate(size);
    return bytes;
}

// Writes `bytes` in pieces of 100, as a PDF writer does, and commits.
QString save(const QString& path, const QByteArray& bytes) {
    try {
        SafeFile file(path);
        for (qsizetype at = 0; at < bytes.size(); at += 100)
            file.write(bytes.mid(at, 100));
        file.commit();
        return QStringLiteral("saved");
    } catch (const FileWriteError& e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
}

struct Case {
    const char* label;
    // In the child, before the save; returns an empty text, or why the fault cannot be
    // made here (the case is then skipped).
    std::function<QString(const QString& folder)> arrange;
    qsizetype newSize;
    const char* target; // the file's name in the folder
    bool oldFile;       // an old file of that name exists
    const char* reason; // nullptr: the save succeeds
};

const Case kCases[] = {
    {"no fault", [](const QString&) { return QString(); }, 300000, "out.pdf", true, nullptr},
    {"a new file, no fault", [](const QString&) { return QString(); }, 3000, "out.pdf", false,
     nullptr},
    // The whole file stays in the buffer until the commit: the fault QSaveFile misses.
    {"size limit, a small file written at the commit",
     [](const QString&) { return faulty::limitFileSize(1024) ? QString() : "no limit"; }, 3000,
     "out.pdf", true, "File too large"},
    {"size limit, a large file written as it goes",
     [](const QString&) { return faulty::limitFileSize(100000) ? QString() : "no limit"; }, 500000,
     "out.pdf", true, "File too large"},
    {"a 64 KiB file system that fills up",
     [](const QString& folder) {
         if (!faulty::mountTinyFileSystem(folder, 64))
             return QStringLiteral("cannot mount a tmpfs here");
         // The old file is made on the new file system, where it takes a third of it.
         return faulty::writeBytes(folder + "/out.pdf", numbered("old ", 20000))
                    ? QString()
                    : QStringLiteral("no old file");
     },
     100000, "out.pdf", true, "No space left on device"},
    {"a folder that takes no new file",
     [](const QString& folder) {
         // The file itself may be written by the user the child becomes; the folder not.
         const QByteArray file = QFile::encodeName(folder + "/out.pdf");
         if ((::getuid() == 0 && ::chown(file.constData(), 65534, 65534) != 0) ||
             ::chmod(QFile::encodeName(folder).constData(), 0555) != 0 || !faulty::dropRoot())
             return QStringLiteral("cannot drop root");
         return QString();
     },
     3000, "out.pdf", true, "Permission denied"},
    {"a folder that does not exist", [](const QString&) { return QString(); }, 3000,
     "missing/out.pdf", false, "No such file or directory"},
    {"a name that is a folder",
     [](const QString& folder) {
         return QDir(folder).mkdir("sub") ? QString() : QStringLiteral("no folder");
     },
     3000, "sub", false, "Is a directory"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class SafeFileFaults : public ::testing::TestWithParam<Case> {};

TEST_P(SafeFileFaults, AFailedSaveLeavesTheOldFileAndNamesTheReason) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(c.target);
    const QByteArray old = numbered("old ", 20000);
    if (c.oldFile) {
        ASSERT_TRUE(faulty::writeBytes(path, old));
    }
    const QByteArray fresh = numbered("new ", c.newSize);

    const QString report = faulty::runInChild([&] {
        const QString notPossible = c.arrange(dir.path());
        if (!notPossible.isEmpty())
            return "skip: " + notPossible;
        const QString result = save(path, fresh);
        // Read back here: a file system mounted by the child goes away with it.
        const QByteArray now = faulty::fileBytes(path);
        const QString content = now == old ? "old" : now == fresh ? "new" : "other";
        return result + "\ncontent: " + content +
               "\nfiles: " + faulty::filesIn(dir.path()).join(',');
    });
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    if (report.startsWith("skip: "))
        GTEST_SKIP() << report.toStdString();

    const QStringList lines = report.split('\n');
    ASSERT_EQ(lines.size(), 3) << report.toStdString();
    if (!c.reason) {
        EXPECT_EQ(lines[0], "saved");
        EXPECT_EQ(lines[1], "content: new");
    } else {
        EXPECT_EQ(lines[0], "error: " + fileWriteMessage(path, c.reason));
        EXPECT_EQ(lines[1], c.oldFile ? "content: old" : "content: other");
    }
    // Nothing but the file itself: no temporary file is left behind.
    const bool fileThere = c.oldFile || !c.reason;
    EXPECT_EQ(lines[2], fileThere ? QString("files: ") + c.target : QString("files: "));
}

INSTANTIATE_TEST_SUITE_P(Faults, SafeFileFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* ch = info.param.label; *ch; ++ch)
                                 name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
                             return name;
                         });

// A device is never replaced by a file: /dev/full stays the device it is.
TEST(SafeFile, RefusesWhatIsNotARegularFile) {
    struct stat before {};
    ASSERT_EQ(::stat("/dev/full", &before), 0);
    ASSERT_TRUE(S_ISCHR(before.st_mode));
    EXPECT_EQ(save("/dev/full", "bytes"),
              "error: " + fileWriteMessage("/dev/full", "it is not a regular file"));
    struct stat after {};
    ASSERT_EQ(::stat("/dev/full", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
}

// A cancel, or an end without commit, keeps the old file and leaves nothing else.
TEST(SafeFile, CancelledOrUncommittedKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("kept.csv");
    ASSERT_TRUE(faulty::writeBytes(path, "old\n"));
    {
        SafeFile file(path);
        file.write(numbered("new ", 200000));
        file.cancel();
        file.commit(); // after a cancel: nothing
    }
    {
        SafeFile file(path);
        file.write("new\n");
    }
    EXPECT_EQ(faulty::fileBytes(path), "old\n");
    EXPECT_EQ(faulty::filesIn(dir.path()), QStringList{"kept.csv"});

    writeFileSafely(path, "new\n");
    EXPECT_EQ(faulty::fileBytes(path), "new\n");
}

} // namespace
