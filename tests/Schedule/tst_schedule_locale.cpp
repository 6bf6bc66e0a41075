// The schedule window in a real locale of the system: the process runs under LC_ALL (see
// CMakeLists.txt), the C library takes it (the locale is generated, not faked), and the
// window reads and shows numbers as that language writes them.
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Schedule/ScheduleModels.h"
#include "Schedule/ScheduleWindow.h"
#include "Unit1/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <clocale>

class TestScheduleLocale : public QObject {
    Q_OBJECT

private slots:
    void readsAndShowsTheSystemLocalesNumbers() {
        const QByteArray wanted = qgetenv("LC_ALL");
        // Qt took the environment's locale for the C library at start-up: it exists.
        QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), wanted);
        const QString name = QLocale().name();
        QVERIFY2(wanted.startsWith(name.toLatin1()), qPrintable(name));

        struct Expected {
            QString grouped;      // 250000.50 as typed with groups
            QString wrong;        // a text of another language's writing
            QString firstBalance; // after payment 1 of 12 at 12 %
        };
        const QChar narrow(0x202F);
        const Expected expected =
            name == QLatin1String("de_DE")
                ? Expected{"250.000,50", "250,000.50", "230.288,27"}
                : Expected{QString("250 000,50"), "250.000,50",
                           QString("230_288,27").replace(QLatin1Char('_'), narrow)};

        ScheduleWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        retype(window.payments, "12");
        retype(window.rate, "12");
        retype(window.loan, expected.grouped);
        QVERIFY2(window.schedule(), qPrintable(window.problemList()));
        const pelmora::ScheduleRow& first = window.schedule()->rows.front();
        QCOMPARE(first.balance + first.principal, pelmora::Money{25000050});
        QCOMPARE(window.shownTable().cellText(0, 6), expected.firstBalance);

        // The further inputs read the same way: a rate change's rate and the fees.
        const QString rate = QStringLiteral("6") + QLocale().decimalPoint() + QStringLiteral("5");
        window.terms->rateChanges->setRowCount(1);
        window.terms->rateChanges->setItem(0, 0, new QTableWidgetItem(QStringLiteral("7")));
        window.terms->rateChanges->setItem(0, 1, new QTableWidgetItem(rate));
        retype(window.fees->periodicFee, expected.grouped);
        QVERIFY2(window.schedule(), qPrintable(window.problemList()));
        const pelmora::ScheduleRow& seventh = window.schedule()->rows.at(6);
        QCOMPARE(seventh.rate, (pelmora::DecimalRate{65, 1}));
        QCOMPARE(seventh.fee, pelmora::Money{25000050});
        window.terms->rateChanges->item(0, 1)->setText(QStringLiteral("6.5,0"));
        QVERIFY(!window.schedule());
        QVERIFY2(window.problemList().startsWith("Rate changes: Row 1: '6.5,0' does not read"),
                 qPrintable(window.problemList()));
        window.terms->clear();
        window.fees->clear();

        retype(window.loan, expected.wrong);
        QVERIFY(!window.schedule());
        QVERIFY2(window.problemList().startsWith("Loan: '" + expected.wrong + "' does not read"),
                 qPrintable(window.problemList()));
    }
};

QTEST_MAIN(TestScheduleLocale)
#include "tst_schedule_locale.moc"
