// Amounts typed in the schedule window's locale, saved to a loan file and read back: the
// file holds the plain number whatever the locale and however the digits were grouped, the
// window opens it to the same schedule, and pelmora-calc computes the same rows from it.
// The process runs under LC_ALL (see CMakeLists.txt) in a locale the system generated.
#include "Schedule/FeesSection.h"
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleWindow.h"
#include "ScheduleTestSupport.h"
#include "core/ScheduleCsv.h"
#include "support/DialogRecorder.h"
#include "support/FaultyChild.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

namespace {

// One amount as a person writes it in each locale, and as the file must hold it.
struct Amount {
    const char* label;
    QString en, de, fr;
    std::string plain;
};

const QChar kNarrowSpace(0x202F); // French groups with a narrow no-break space

const Amount kAmounts[] = {
    {"ungrouped", "300000", "300000", "300000", "300000"},
    {"grouped", "300,000", "300.000", "300 000", "300000"},
    // Only French groups with a space; no row for the other languages.
    {"grouped with the locale's own space", "", "",
     QStringLiteral("300") + kNarrowSpace + QStringLiteral("000"), "300000"},
    {"grouped with decimals", "1,234,567.89", "1.234.567,89", "1 234 567,89", "1234567.89"},
    {"ungrouped with decimals", "12345.67", "12345,67", "12345,67", "12345.67"},
};

// The fields that hold an amount, each with the file's form of its value.
enum class Field { Loan, Payment, Extra, Lump, Fee, FinancedFee, PeriodicFee };

const std::pair<Field, const char*> kFields[] = {
    {Field::Loan, "loan"},
    {Field::Payment, "pmt"},
    {Field::Extra, "extra"},
    {Field::Lump, "lumps"},
    {Field::Fee, "fees"},
    {Field::FinancedFee, "financed_fee"},
    {Field::PeriodicFee, "periodic_fee"},
};

QString valueText(const pelmora::LoanInputs& inputs, const char* key) {
    const auto found = inputs.find(key);
    if (found == inputs.end())
        return QStringLiteral("(none)");
    if (const auto* text = std::get_if<std::string>(&found->second))
        return QString::fromStdString(*text);
    QStringList items;
    for (const std::string& item : std::get<std::vector<std::string>>(found->second))
        items << QString::fromStdString(item);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Types over a field's text with real key events, a character outside ASCII (which
// QTest::keyClicks cannot send) as a key event carrying that character.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    for (const QChar c : text)
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The window's loan of 2,000,000 at 6 % over 360 months from 2027-01-31, with the amount
// typed in one field.
void typeLoan(ScheduleWindow& window, Field field, const QString& amount) {
    window.loanDate->setDate(QDate(2027, 1, 31));
    typeInto(window.loan, field == Field::Loan ? amount : QStringLiteral("2000000"));
    retype(window.payments, QStringLiteral("360"));
    retype(window.rate, QStringLiteral("6"));
    switch (field) {
    case Field::Loan:
        break;
    case Field::Payment:
        typeInto(window.payment, amount);
        break;
    case Field::Extra:
        typeInto(window.extraAmount, amount);
        break;
    case Field::Lump:
        window.lumps->insertRow(0);
        window.lumps->setItem(0, 0, new QTableWidgetItem(QStringLiteral("2")));
        window.lumps->setItem(0, 1, new QTableWidgetItem(amount));
        break;
    case Field::Fee:
        setListTexts(window.fees->fees, {{amount}});
        break;
    case Field::FinancedFee:
        typeInto(window.fees->financedFee, amount);
        break;
    case Field::PeriodicFee:
        typeInto(window.fees->periodicFee, amount);
        break;
    }
    window.recompute();
}

QString expectedValue(Field field, const std::string& plain) {
    const QString amount = QString::fromStdString(plain);
    switch (field) {
    case Field::Lump:
        return QStringLiteral("[2=") + amount + QLatin1Char(']');
    case Field::Fee:
        return QLatin1Char('[') + amount + QLatin1Char(']');
    default:
        return amount;
    }
}

} // namespace

class ScheduleAmountFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        const QByteArray wanted = qgetenv("LC_ALL");
        // Qt took the environment's locale for the C library at start-up: it exists.
        QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), wanted);
        QVERIFY2(wanted.startsWith(QLocale().name().toLatin1()), qPrintable(QLocale().name()));
    }

    void amountsKeepTheirMeaning_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("plain");
        const QString language = QLocale().name().left(2);
        for (const auto& [field, key] : kFields)
            for (const Amount& amount : kAmounts) {
                const QString typed = language == QLatin1String("de")   ? amount.de
                                      : language == QLatin1String("fr") ? amount.fr
                                                                        : amount.en;
                if (typed.isEmpty())
                    continue;
                QTest::addRow("%s %s '%s'", key, amount.label, qPrintable(typed))
                    << static_cast<int>(field) << typed << QString::fromStdString(amount.plain);
            }
    }

    void amountsKeepTheirMeaning() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, plain);
        const Field which = static_cast<Field>(field);
        const char* key = nullptr;
        for (const auto& [f, k] : kFields)
            if (f == which)
                key = k;

        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow window;
        typeLoan(window, which, typed);
        QVERIFY2(window.schedule(), qPrintable(window.problemList()));
        const std::string rows = pelmora::scheduleCsv(*window.schedule());

        files.path = folder.filePath(QStringLiteral("loan.pelmora"));
        QFile::remove(files.path);
        window.file->SaveAs->trigger();
        QCOMPARE(boxes.errors, QStringList());
        const pelmora::ReadLoanFile read =
            pelmora::readLoanFile(faulty::fileBytes(files.path).toStdString());
        QCOMPARE(valueText(read.file.inputs, key), expectedValue(which, plain.toStdString()));

        // Opened again in a window of the same locale: the same schedule, unchanged.
        ScheduleWindow opened;
        files.openPath = files.path;
        opened.file->Open->trigger();
        QCOMPARE(boxes.errors, QStringList());
        QVERIFY2(opened.schedule(), qPrintable(opened.problemList()));
        QCOMPARE(QString::fromStdString(pelmora::scheduleCsv(*opened.schedule())),
                 QString::fromStdString(rows));
        QVERIFY(!opened.isWindowModified());

        // The command line reads the file to the same rows.
        QProcess calc;
        calc.start(QStringLiteral(PELMORA_CALC_PATH),
                   {QStringLiteral("--schedule"), QStringLiteral("--file"), files.path,
                    QStringLiteral("--format"), QStringLiteral("csv")});
        QVERIFY(calc.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(calc.readAllStandardError()), QString());
        QCOMPARE(calc.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(calc.readAllStandardOutput()), QString::fromStdString(rows));
    }

    // A number the window refuses is not saved, even where the file's plain form would read
    // it: "6.5" in German or French is no rate, so a file holding 6.5 % would not be what the
    // window showed. In English a rate with a comma is refused the same way.
    void aNumberTheWindowRefusesIsNotSaved() {
        const bool english = QLocale().name().startsWith(QLatin1String("en"));
        const QString typed = english ? QStringLiteral("6,5") : QStringLiteral("6.5");
        DialogRecorder boxes;
        FileAnswers files;
        ScheduleWindow window;
        typeLoan(window, Field::Loan, QStringLiteral("2000000"));
        retype(window.rate, typed);
        window.recompute();
        QVERIFY(!window.schedule());

        files.path = folder.filePath(QStringLiteral("refused.pelmora"));
        QFile::remove(files.path);
        window.file->SaveAs->trigger();
        QCOMPARE(boxes.errors.size(), 1);
        QVERIFY2(boxes.errors[0].contains(QStringLiteral("cannot be saved")) &&
                     boxes.errors[0].contains(QLatin1Char('\'') + typed + QLatin1Char('\'')),
                 qPrintable(boxes.errors[0]));
        QVERIFY(!QFile::exists(files.path));
    }
};

QTEST_MAIN(ScheduleAmountFileTest)
#include "tst_schedule_amount_file.moc"
