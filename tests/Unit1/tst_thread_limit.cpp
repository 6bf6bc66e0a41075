// A worker thread that the system refuses (the process limit, RLIMIT_NPROC) ends the
// calculation with an error box and leaves the window taking keys and clicks, and
// calculating again once threads can be started.
#include "TestSupport.h"

#include "Unit1/CalculationRunner.h"
#include "Unit1/RadioGroup.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The kernel never applies the process limit to root, so a run as root goes on as the
// unprivileged "nobody" before anything else.
void leaveRoot() {
    if (geteuid() != 0)
        return;
    if (setgid(65534) != 0 || setuid(65534) != 0)
        qFatal("cannot go on as nobody: %s", std::strerror(errno));
}

// No new thread or process for this user while it lives: the soft limit at 0, put back
// afterwards (within the hard limit, which needs no privilege).
class NoNewThreads {
public:
    NoNewThreads() {
        getrlimit(RLIMIT_NPROC, &saved_);
        const rlimit none{0, saved_.rlim_max};
        if (setrlimit(RLIMIT_NPROC, &none) != 0)
            qFatal("cannot lower RLIMIT_NPROC: %s", std::strerror(errno));
    }
    ~NoNewThreads() { setrlimit(RLIMIT_NPROC, &saved_); }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

private:
    rlimit saved_{};
};

} // namespace

class TestThreadLimit : public Form1Test {
    Q_OBJECT

private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void refusedThreadLeavesAUsableWindow_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("Calculate") << "BitBtn1";
        QTest::newRow("panel toggle") << "SpeedButton2";
    }

    void refusedThreadLeavesAUsableWindow() {
        QFETCH(QString, control);
        retype(form->per, "360");
        {
            const NoNewThreads limit;
            QTest::mouseClick(form->findChild<QWidget*>(control), Qt::LeftButton);
        }
        QVERIFY(!form->calculations()->busy());
        QCOMPARE(boxes->errors,
                 QStringList{"The calculation could not start: Resource temporarily unavailable."});
        QCOMPARE(form->pmt->text(), QString());
        QVERIFY(!form->panelVisible());
        QVERIFY(!form->CancelButton->isVisible());

        // Keys and clicks reach the window again, and it calculates.
        if (form->SpeedButton2->isChecked())
            QTest::mouseClick(form->SpeedButton2, Qt::LeftButton); // raises the toggle
        retype(form->per, "240");
        QCOMPARE(form->per->text(), QString("240"));
        clickRadio(form->RadioGroup1->button(0));
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(form->pmt->text(), QString("965.02"));
        QCOMPARE(boxes->errors.size(), 1);
    }
};

int main(int argc, char** argv) {
    leaveRoot();
    QApplication app(argc, argv);
    TestThreadLimit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_thread_limit.moc"
