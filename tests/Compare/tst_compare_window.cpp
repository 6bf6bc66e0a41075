// The comparison window: offers typed and opened from loan files, their figures from
// their own schedules, the best marked, the break-even and the exports.
#include "Compare/CompareTexts.h"
#include "Compare/CompareWindow.h"
#include "Compare/OfferColumn.h"
#include "Shared/FileDialogs.h"
#include "Unit3/PdfWords.h"
#include "core/CreditCost.h"
#include "support/Contrast.h"
#include "support/DialogRecorder.h"
#include "support/FaultyChild.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers the file dialogs while it lives: the constructor installs it and the destructor removes
// it. A test that makes one gets savePath for every save dialog and openPath for every open
// dialog, and no printer is ever chosen.
class Answers : public FileDialogs {
public:
    Answers() { setFileDialogs(this); }
    ~Answers() override { setFileDialogs(nullptr); }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return savePath;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return openPath; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    QString savePath;
    QString openPath;
};

// Fills an offer's fields by key clicks. Only the name is cleared first, so the other fields must
// be empty, or the text is appended to theirs. An empty string types nothing. The loan date is
// always set to 2027-01-31, and tests that need another date set it after calling this.
void typeOffer(OfferColumn* column, const QString& name, const QString& loan, const QString& rate,
               const QString& payments, const QString& fees) {
    column->offerName->clear();
    QTest::keyClicks(column->offerName, name);
    QTest::keyClicks(column->loan, loan);
    QTest::keyClicks(column->rate, rate);
    QTest::keyClicks(column->payments, payments);
    QTest::keyClicks(column->fees, fees);
    column->loanDate->setDate(QDate(2027, 1, 31));
}

// Path of a sample loan file in the offers folder named at build time.
QString offerFile(const char* name) {
    return QStringLiteral(PELMORA_OFFERS_DIR "/") + QLatin1String(name);
}

// A rendering's colours as a reader meets them: the ground is the commonest colour of
// the area, the text the one that stands out from it most (anti-aliased edges lie in
// between). Returns their contrast ratio, 1 for an area of one colour.
struct Rendered {
    QColor ground, text;
    double contrast = 1;
};
// Counts every pixel of the area. The commonest colour is the ground, with a tie going to
// whichever the hash yields first. Every colour is then measured against the ground, and the one
// of highest contrast is the text. An area of one colour leaves contrast 1 and an invalid text
// colour.
Rendered measure(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    Rendered rendered;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            rendered.ground = QColor(it.key());
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(QColor(it.key()), rendered.ground);
        if (ratio > rendered.contrast) {
            rendered.contrast = ratio;
            rendered.text = QColor(it.key());
        }
    }
    return rendered;
}
// The grab is in device pixels, so the area in widget coordinates is scaled by the image's pixel
// ratio: a 100x20 cell at ratio 2 becomes 200x40. A null area means the whole widget, and the
// result is clipped to the image.
Rendered measure(QWidget* widget, QRect area = {}) {
    const QImage image = widget->grab().toImage();
    const double scale = image.devicePixelRatio();
    if (area.isNull())
        area = widget->rect();
    return measure(image, QRect((area.topLeft() * scale), area.size() * scale) & image.rect());
}
// Text for a failed check: both colours by name and their ratio.
QString described(const Rendered& r) {
    return QStringLiteral("%1 on %2: %3").arg(r.text.name(), r.ground.name()).arg(r.contrast);
}

} // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void threeOffersFromTheirOwnSchedules() {
        DialogRecorder boxes;
        Answers files;
        CompareWindow window;
        window.show();
        // The window opens with two offer columns; the Add button makes a third.
        QTest::mouseClick(window.addButton, Qt::LeftButton);
        QCOMPARE(window.columns.size(), 3u);
        typeOffer(window.columns[0], QStringLiteral("Bank A"), QStringLiteral("250000"),
                  QStringLiteral("6.5"), QStringLiteral("360"), QString());
        typeOffer(window.columns[1], QStringLiteral("Bank B"), QStringLiteral("250000"),
                  QStringLiteral("6.25"), QStringLiteral("300"), QStringLiteral("1500"));
        // The third from a loan file, with an extra the window has no field for.
        files.openPath = folder.filePath(QStringLiteral("c.pelmora"));
        QFile c(files.openPath);
        QVERIFY(c.open(QIODevice::WriteOnly));
        // The file's two fees add up to the 4000.00 the fees field shows once it is opened.
        c.write(R"({"format":"pelmora-loan","version":1,"name":"Bank C","inputs":{"loan":"250000",)"
                R"("per":"360","rat":"6.125","loan_date":"2027-01-31","extra":"100@13-120",)"
                R"("fees":["3000","1000"]}})");
        c.close();
        QTest::mouseClick(window.columns[2]->openFile, Qt::LeftButton);
        QCOMPARE(boxes.errors, QStringList());
        QCOMPARE(window.columns[2]->fees->text(), QStringLiteral("4000.00"));
        // The comparison is optional; when there is none, the status text tells why, and it
        // becomes the failure message.
        QVERIFY2(window.comparison().has_value(), qPrintable(window.status->text()));

        // Each column's figures are its own schedule's, in the locale's form.
        const std::vector<pelmora::Offer> offers = window.offers();
        // Columns 0 to 2 hold the offers, and columns 3 and 4 the differences from Bank A. The
        // star marks a row's best value and is removed before comparing with the offer's own
        // schedule.
        for (int i = 0; i < 3; ++i) {
            const pelmora::Schedule own = pelmora::computeSchedule(offers[i].inputs);
            QCOMPARE(window.table->item(0, i)->text().remove(QStringLiteral(" \u2605")),
                     groupedMoney(own.totals.regularPayment));
            QCOMPARE(window.table->item(3, i)->text().remove(QStringLiteral(" \u2605")),
                     groupedMoney(own.totals.totalInterest));
            QCOMPARE(window.table->item(5, i)->text().remove(QStringLiteral(" \u2605")),
                     groupedMoney(own.totals.feesPaid));
            const pelmora::CreditCost cost = pelmora::creditCost(offers[i].inputs, own);
            QCOMPARE(window.table->item(6, i)->text().remove(QStringLiteral(" \u2605")),
                     groupedMoney(cost.totalCostOfCredit));
            QCOMPARE(window.table->item(7, i)->text().remove(QStringLiteral(" \u2605")),
                     QString::fromStdString(pelmora::aprEuJsonText(*cost.aprEu.rate)) +
                         QStringLiteral(" %"));
            QCOMPARE(window.table->item(8, i)->text().remove(QStringLiteral(" \u2605")),
                     QString::fromStdString(pelmora::aprUsText(*cost.aprUs.rate)) +
                         QStringLiteral(" %"));
        }
        // The APRs: Bank A has no fees, so its US figure is its nominal rate and its EU
        // figure (1 + 0.065/12)^12 - 1; the best is the lowest, the difference in points.
        QCOMPARE(window.table->item(8, 0)->text(), QStringLiteral("6.500 %"));
        QCOMPARE(window.table->item(7, 0)->text(), QStringLiteral("6.70 %"));
        // Column 3 is Bank B vs. Bank A: Bank B's EU APR of 6.50 less Bank A's 6.70 is -0.20
        // points.
        QCOMPARE(window.table->item(7, 3)->text(), QStringLiteral("-0.20 pts"));
        // Bank C's fees cost less a year over its longer life than Bank B's rate does:
        // 6.46 % against 6.50 % (pelmora-calc --compare of the same loans).
        QVERIFY(window.table->item(7, 2)->text().endsWith(QStringLiteral(" \u2605")));
        // The best cell is bold as well; Bank B's EU APR is not the best, so it is not.
        QVERIFY(!window.table->item(7, 1)->font().bold());
        // The file's extra of 100 reads as 10000 cents.
        QCOMPARE(offers[2].inputs.extra.amount, 10000);
        // 1,580.17 and 1,649.17: the level payments of schedule_reference.py.
        QCOMPARE(window.table->item(0, 0)->text(), QStringLiteral("1,580.17"));
        QVERIFY(window.table->item(0, 2)->text().endsWith(QStringLiteral(" \u2605")));
        QCOMPARE(window.table->item(0, 1)->text(), QStringLiteral("1,649.17"));
        // +69.00 is Bank B's 1,649.17 less Bank A's 1,580.17. In row 5, column 4, Bank C's
        // 4,000.00 of fees less Bank A's none gives +4,000.00.
        QCOMPARE(window.table->item(0, 3)->text(), QStringLiteral("+69.00"));
        QCOMPARE(window.table->item(5, 4)->text(), QStringLiteral("+4,000.00"));
        // Dates as everywhere else: ISO 8601, in the table and the CSV alike.
        const QString payoff = QString::fromStdString(
            pelmora::formatIsoDate(window.comparison()->offers[0].payoffDate));
        // 360 monthly payments on a loan dated 2027-01-31 end thirty years on.
        QCOMPARE(payoff, QStringLiteral("2057-01-31"));
        QCOMPARE(window.table->item(2, 0)->text().remove(QStringLiteral(" \u2605")), payoff);
        // Bank A, with no fees, has the lowest fees and so the bold cell.
        QVERIFY(window.table->item(5, 0)->font().bold());
        QVERIFY(!window.table->item(5, 1)->font().bold());

        // Copy and CSV give the table; the CSV in its machine form.
        window.Copy->trigger();
        // The copied table begins with a tab for the empty corner cell, then the three offers and
        // the two differences, tab-separated.
        QVERIFY(QApplication::clipboard()->text().startsWith(
            QStringLiteral("\tBank A\tBank B\tBank C\tBank B vs. Bank A\tBank C vs. Bank A\n")));
        files.savePath = folder.filePath(QStringLiteral("compare.csv"));
        window.ExportCsv->trigger();
        // The CSV file holds exactly what comparisonCsv gives for the same comparison and offers.
        QCOMPARE(faulty::fileBytes(files.savePath),
                 QByteArray::fromStdString(pelmora::comparisonCsv(*window.comparison(), offers)));
        QVERIFY(faulty::fileBytes(files.savePath)
                    .contains("Payoff date (difference in days),2057-01-31,"));
        files.savePath = folder.filePath(QStringLiteral("compare.pdf"));
        window.ExportPdf->trigger();
        QCOMPARE(boxes.errors, QStringList());
        QVERIFY(faulty::fileBytes(files.savePath).startsWith("%PDF"));
        // Each chart on paper names every offer in its legend.
        QProcess pdftotext;
        // pdftotext is run from the path, and its text of the PDF comes on standard output.
        pdftotext.start(QStringLiteral("pdftotext"), {files.savePath, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(60000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        for (const QString& chart :
             {QStringLiteral("Balance"), QStringLiteral("Cumulative cost")}) {
            // From the chart's title line on, the text must hold each bank on a line of its own,
            // as a legend prints it.
            const QString legend =
                text.mid(text.indexOf(QStringLiteral("\n") + chart + QStringLiteral("\n")));
            for (const QString& bank :
                 {QStringLiteral("Bank A"), QStringLiteral("Bank B"), QStringLiteral("Bank C")})
                QVERIFY2(legend.contains(QStringLiteral("\n") + bank + QStringLiteral("\n")),
                         qPrintable(chart + QStringLiteral(": no ") + bank +
                                    QStringLiteral(" in ") + legend));
        }

        // An offer that does not read says so, and the table waits.
        QTest::keyClicks(window.columns[1]->rate, QStringLiteral("x"));
        QVERIFY(!window.comparison());
        QCOMPARE(window.status->text(),
                 QStringLiteral("Bank B: Annual rate %: '6.25x' does not read as a rate: write it "
                                "as 6.25"));
    }

    // An amount typed as the locale writes it, its digits grouped or not, is that amount:
    // the offer typed so has the same figures as the same loan typed plainly.
    void amountsReadAsTheLocaleWritesThem_data() {
        // Each row gives a locale, the loan, the fees and the rate as that locale writes them, and
        // the cents they must read as: 1.234.567,89 in de_DE and 1 234 567,89 in fr_FR are both
        // 123456789 cents.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("loan");
        QTest::addColumn<QString>("fees");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<qint64>("loanCents");
        QTest::addColumn<qint64>("feeCents");
        QTest::newRow("en grouped") << "en_US"
                                    << "300,000"
                                    << "4,000"
                                    << "6.5" << qint64(30000000) << qint64(400000);
        QTest::newRow("en two separators") << "en_US"
                                           << "1,234,567.89"
                                           << "4,000.50"
                                           << "6.5" << qint64(123456789) << qint64(400050);
        QTest::newRow("de grouped") << "de_DE"
                                    << "300.000"
                                    << "4.000"
                                    << "6,5" << qint64(30000000) << qint64(400000);
        QTest::newRow("de two separators") << "de_DE"
                                           << "1.234.567,89"
                                           << "4.000,50"
                                           << "6,5" << qint64(123456789) << qint64(400050);
        QTest::newRow("fr grouped") << "fr_FR"
                                    << "300 000"
                                    << "4 000"
                                    << "6,5" << qint64(30000000) << qint64(400000);
        QTest::newRow("fr two separators") << "fr_FR"
                                           << "1 234 567,89"
                                           << "4 000,50"
                                           << "6,5" << qint64(123456789) << qint64(400050);
    }

    void amountsReadAsTheLocaleWritesThem() {
        QFETCH(QString, locale);
        QFETCH(QString, loan);
        QFETCH(QString, fees);
        QFETCH(QString, rate);
        QFETCH(qint64, loanCents);
        QFETCH(qint64, feeCents);
        // The row's locale is made the default before the window exists and before anything is
        // typed.
        QLocale::setDefault(QLocale(locale));
        CompareWindow window;
        typeOffer(window.columns[0], QStringLiteral("Grouped"), loan, rate, QStringLiteral("360"),
                  fees);
        // The same loan typed without groups, as the file form writes it.
        const QString plainLoan = QString::number(loanCents / 100) + QLocale().decimalPoint() +
                                  QStringLiteral("%1").arg(loanCents % 100, 2, 10, QChar(u'0'));
        const QString plainFees = QString::number(feeCents / 100) + QLocale().decimalPoint() +
                                  QStringLiteral("%1").arg(feeCents % 100, 2, 10, QChar(u'0'));
        typeOffer(window.columns[1], QStringLiteral("Plain"), plainLoan, rate,
                  QStringLiteral("360"), plainFees);
        // The default goes back to en_US before the checks, so the later tests start from it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(window.comparison().has_value(), qPrintable(window.status->text()));
        QCOMPARE(window.status->text(), QString());
        const std::vector<pelmora::Offer> offers = window.offers();
        QCOMPARE(offers[0].inputs.loan, pelmora::Money(loanCents));
        QVERIFY(offers[0].inputs.fees == std::vector<pelmora::Money>{pelmora::Money(feeCents)});
        // 6,5 in de_DE and fr_FR is the same rate {65, 1} as 6.5 in en_US.
        QCOMPARE(offers[0].inputs.annualRate, (pelmora::DecimalRate{65, 1}));
        const pelmora::Comparison& compared = *window.comparison();
        QCOMPARE(compared.offers[0].fees, pelmora::Money(feeCents));
        // Equal totals show that the grouped offer is the same loan as the plain one.
        QCOMPARE(compared.offers[0].totalPaid, compared.offers[1].totalPaid);
        QCOMPARE(compared.offers[0].totalCostOfCredit, compared.offers[1].totalCostOfCredit);
    }

    // Nothing typed yet is no error; a text that does not read is refused with its field
    // named, and nothing is compared until it is mended.
    void refusedTextsNameTheirField() {
        CompareWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // An empty window has no comparison, and its status stays hidden with no text.
        QVERIFY(!window.comparison());
        QCOMPARE(window.status->text(), QString());
        QVERIFY(window.status->isHidden());

        typeOffer(window.columns[0], QStringLiteral("A"), QStringLiteral("300000"),
                  QStringLiteral("6.5"), QStringLiteral("360"), QString());
        typeOffer(window.columns[1], QStringLiteral("B"), QStringLiteral("300000"),
                  QStringLiteral("6"), QStringLiteral("360"), QStringLiteral("4000"));
        QVERIFY2(window.comparison(), qPrintable(window.status->text()));
        // The end of every amount message; each case puts the offer's name, the field's label and
        // the typed text in quotes before it.
        const QString amount = QStringLiteral(" does not read as an amount: write it as "
                                              "1,234,567.89 or 1234567.89");
        const struct {
            QLineEdit* field;
            QString typed;
            QString message;
        } cases[] = {
            {window.columns[0]->loan, "300,5", "A: Loan: '300,5'" + amount},
            {window.columns[1]->fees, "4.000,5", "B: Upfront fees: '4.000,5'" + amount},
            {window.columns[1]->rate, "6,5",
             "B: Annual rate %: '6,5' does not read as a rate: write it as 6.25"},
            {window.columns[1]->payments, "360.5",
             "B: Payments: '360.5' does not read as a whole number: write it as 360 or 1,200"},
        };
        // setText replaces the field's whole text, unlike typeOffer's key clicks. Putting the old
        // text back must bring the comparison back.
        for (const auto& c : cases) {
            const QString before = c.field->text();
            c.field->setText(c.typed);
            QVERIFY2(!window.comparison(), qPrintable(c.typed));
            QCOMPARE(window.status->text(), c.message);
            QVERIFY(window.status->isVisible());
            c.field->setText(before);
            QVERIFY2(window.comparison(), qPrintable(window.status->text()));
        }

        // The balance of the break-even reads the same way.
        window.typedBalance->setText(QStringLiteral("250,000"));
        QVERIFY2(window.breakEven(), qPrintable(window.breakEvenText->text()));
        QCOMPARE(window.breakEven()->oldBalance, pelmora::Money{25000000});
        window.typedBalance->setText(QStringLiteral("250,5"));
        QVERIFY(!window.breakEven());
        QCOMPARE(window.breakEvenText->text(), "Balance today: '250,5'" + amount);
    }

    // An offer still to be filled in is left out: the complete ones keep their figures,
    // the table and the refinancing list name them, and the new one joins once typed.
    void anEmptyOfferLeavesTheCompleteOnesCompared() {
        CompareWindow window;
        QTest::mouseClick(window.addButton, Qt::LeftButton);
        QCOMPARE(window.columns.size(), std::size_t{3});
        typeOffer(window.columns[0], QStringLiteral("A"), QStringLiteral("300000"),
                  QStringLiteral("6.5"), QStringLiteral("360"), QString());
        QVERIFY(!window.comparison()); // one offer alone is no comparison
        QCOMPARE(window.status->text(), QString());
        typeOffer(window.columns[2], QStringLiteral("C"), QStringLiteral("300000"),
                  QStringLiteral("6"), QStringLiteral("360"), QStringLiteral("4000"));
        // The empty middle offer is left out with no error, and the refinancing list holds every
        // compared offer but the first.
        QVERIFY2(window.comparison(), qPrintable(window.status->text()));
        QCOMPARE(window.status->text(), QString());
        QCOMPARE(window.comparison()->offers.size(), std::size_t{2});
        QCOMPARE(window.table->columnCount(), 3); // A, C and C vs. A
        QCOMPARE(window.table->horizontalHeaderItem(1)->text(), QStringLiteral("C"));
        QCOMPARE(window.refinanceWith->count(), 1);
        QCOMPARE(window.refinanceWith->itemText(0), QStringLiteral("C"));

        // Once typed, B takes its place between A and C: five columns, three offers and two
        // differences from A.
        typeOffer(window.columns[1], QStringLiteral("B"), QStringLiteral("250,000"),
                  QStringLiteral("7"), QStringLiteral("240"), QString());
        QVERIFY2(window.comparison(), qPrintable(window.status->text()));
        QCOMPARE(window.comparison()->offers.size(), std::size_t{3});
        QCOMPARE(window.table->columnCount(), 5);
        QCOMPARE(window.table->horizontalHeaderItem(1)->text(), QStringLiteral("B"));
    }

    // The first offer is the loan held, and the second is the one that would replace it.
    void breakEvenAgainstTheFirstOffer() {
        CompareWindow window;
        // tests/core/break_even_reference.py, case "worked".
        typeOffer(window.columns[0], QStringLiteral("Held"), QStringLiteral("300000"),
                  QStringLiteral("7"), QStringLiteral("360"), QString());
        window.columns[0]->loanDate->setDate(QDate(2020, 1, 15));
        // The offer's own loan amount is not used: the new loan borrows what the old one owes.
        typeOffer(window.columns[1], QStringLiteral("Offer"), QStringLiteral("1000"),
                  QStringLiteral("5.5"), QStringLiteral("300"), QStringLiteral("4000"));
        window.columns[1]->loanDate->setDate(QDate(2025, 1, 15));
        QVERIFY(window.breakEven().has_value());
        QCOMPARE(window.breakEven()->breakEvenPayment, std::optional<int>(12));
        QCOMPARE(window.breakEvenText->text(),
                 QStringLiteral("Saving per payment 261.76 \u2022 break-even after payment 12 "
                                "\u2022 lifetime saving 74,524.70"));
        // Case "never": a lower rate over a longer term.
        typeOffer(window.columns[0], QStringLiteral("Held"), QString(), QString(), QString(),
                  QString());
        // typeOffer with empty texts only clears the name and sets the date, so the fields are
        // replaced with setText. The second offer keeps its loan text of 1000, which is not used.
        window.columns[0]->loan->setText(QStringLiteral("200000"));
        window.columns[0]->rate->setText(QStringLiteral("4"));
        window.columns[0]->loanDate->setDate(QDate(2020, 3, 1));
        window.columns[1]->rate->setText(QStringLiteral("3.9"));
        window.columns[1]->payments->setText(QStringLiteral("360"));
        window.columns[1]->fees->setText(QStringLiteral("6000"));
        window.columns[1]->loanDate->setDate(QDate(2025, 3, 1));
        QVERIFY2(!window.breakEvenText->text().isEmpty(), qPrintable(window.status->text()));
        // A negative lifetime saving of 26,712.83 means the new loan costs more over its life, and
        // no payment reaches break-even.
        QCOMPARE(window.breakEvenText->text(),
                 QStringLiteral("Saving per payment 101.61 \u2022 break-even never \u2022 lifetime "
                                "saving -26,712.83"));
    }

    // The report on paper: page 1 each offer's name and inputs, every figure with the
    // best marked, the differences and the refinancing; page 2 the charts. All of it text
    // of 10 pt or more, none of the window's controls, on the locale's paper.
    void reportOnPaper() {
        DialogRecorder boxes;
        Answers files;
        CompareWindow window;
        // addOffer makes the third column that the third file goes into.
        window.addOffer();
        const char* names[] = {"bank-a.pelmora", "bank-b.pelmora", "bank-c.pelmora"};
        for (int i = 0; i < 3; ++i)
            QVERIFY(window.openFileInto(i, offerFile(names[i])));
        // The list holds the offers after the first, Bank B then Bank C, so index 1 is Bank C.
        window.refinanceWith->setCurrentIndex(1); // Bank C refinances Bank A
        QVERIFY2(window.breakEven().has_value(), qPrintable(window.breakEvenText->text()));
        window.show();
        // The window is made small before the export, and the checks below find the paper whole
        // regardless.
        window.resize(700, 500); // what the window shows does not shape the paper
        files.savePath = folder.filePath(QStringLiteral("report.pdf"));
        window.ExportPdf->trigger();
        QCOMPARE(boxes.errors, QStringList());

        QProcess info;
        // pdfinfo reports the page count and paper size: two pages, and US letter, 612 by 792
        // points, under en_US.
        info.start(QStringLiteral("pdfinfo"), {files.savePath});
        QVERIFY(info.waitForFinished(60000));
        const QString about = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(about.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\n"))),
                 qPrintable(about));
        QVERIFY2(about.contains(QStringLiteral("612 x 792 pts (letter)")), qPrintable(about));

        QString error;
        const std::vector<PdfWord> words = readPdfWords(files.savePath, &error);
        QVERIFY2(!words.empty(), qPrintable(error));
        QStringList pages(2);
        QStringList small;
        for (const PdfWord& word : words) {
            // Each word is added to its page's text, and a word's page number counts from 1.
            pages[word.page - 1] += word.text + QLatin1Char(' ');
            // A word's box is its font's ascent and descent: 1.117 of the size in
            // Liberation Sans, so 11.1 points for 10-point text.
            if (word.yMax - word.yMin < 11.0)
                small << QStringLiteral("%1 (page %2, %3 pt)")
                             .arg(word.text)
                             .arg(word.page)
                             .arg(word.yMax - word.yMin);
        }
        // No word on either page may be smaller than 10-point text.
        QVERIFY2(small.isEmpty(), qPrintable(small.join(QStringLiteral(", "))));
        const QString first = pages[0];
        QStringList expected{"Compare Offers",
                             "Bank A",
                             "Bank B",
                             "Bank C",
                             "Loan date",
                             "2027-01-31",
                             "Upfront fees",
                             "4000.00",
                             "Day count: actual/365",
                             "Rate change: 61=7.25",
                             "Bank B vs. Bank A",
                             "Bank C vs. Bank A",
                             "2057-01-31",
                             "Refinancing Bank A with Bank C",
                             "Saving per payment",
                             "Page 1 of 2"};
        // Every row title and every text of the window's table must appear on page 1.
        for (pelmora::ComparisonRow row : pelmora::kComparisonRows)
            expected << QString::fromLatin1(pelmora::comparisonRowTitle(row));
        for (int row = 0; row < window.table->rowCount(); ++row) // best marks, differences
            for (int column = 0; column < window.table->columnCount(); ++column)
                expected << window.table->item(row, column)->text();
        for (const QString& text : expected)
            QVERIFY2(first.contains(text), qPrintable(text + " not in " + first));
        // The texts of the window's buttons and fields must be on neither page.
        for (const char* control : {"Open File", "From Schedule", "Add Offer", "Remove Offer",
                                    "Balance today", "from its schedule", "Open in Schedule"})
            QVERIFY2(!(first + pages[1]).contains(QLatin1String(control)), control);
        for (const char* text :
             {"Balance", "Cumulative cost", "Bank A", "Bank B", "Bank C", "Page 2 of 2"})
            QVERIFY2(pages[1].contains(QLatin1String(text)),
                     qPrintable(text + (" not in " + pages[1])));

        // A4 where the locale measures in metres.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Exported again to the same path under de_DE, the PDF is A4; the locale goes back to
        // en_US right after.
        window.ExportPdf->trigger();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        info.start(QStringLiteral("pdfinfo"), {files.savePath});
        QVERIFY(info.waitForFinished(60000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("(A4)")));
    }

    // Under a dark desktop palette every text keeps 4.5:1 against what it is drawn on:
    // the figures, the best marks, an error and the charts, which turn dark too.
    void darkPaletteKeepsTextReadable() {
        // The desktop palette is saved and put back after the checks, so the dark one does not
        // reach later tests.
        const QPalette before = QApplication::palette();
        QApplication::setPalette(darkPalette());
        DialogRecorder boxes;
        CompareWindow window;
        QVERIFY(window.openFileInto(0, offerFile("bank-a.pelmora")));
        QVERIFY(window.openFileInto(1, offerFile("bank-b.pelmora")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.comparison().has_value());
        for (int row = 0; row < window.table->rowCount(); ++row)
            for (int column = 0; column < window.table->columnCount(); ++column) {
                const QRect cell =
                    window.table->visualRect(window.table->model()->index(row, column));
                // Each cell is measured one pixel inside its edges, so the grid lines do not
                // count; cells with no text are then skipped.
                const Rendered r = measure(window.table->viewport(), cell.adjusted(1, 1, -1, -1));
                if (window.table->item(row, column)->text().isEmpty())
                    continue;
                // The message gives the cell's text, both colours and their ratio.
                QVERIFY2(r.contrast >= kReadableContrast,
                         qPrintable(window.table->item(row, column)->text() + ": " + described(r)));
            }
        const Rendered header = measure(static_cast<QWidget*>(window.table->horizontalHeader()));
        QVERIFY2(header.contrast >= kReadableContrast, qPrintable(described(header)));

        window.pages->setCurrentIndex(1);
        for (QChartView* chart : {window.balanceChart, window.costChart}) {
            QTRY_VERIFY(chart->isVisible());
            const Rendered r = measure(chart);
            // A lightness under 128 shows that the chart's ground turned dark with the palette.
            QVERIFY2(r.ground.lightness() < 128, qPrintable(described(r)));
            QVERIFY2(r.contrast >= kReadableContrast, qPrintable(described(r)));
        }
        window.pages->setCurrentIndex(0);

        // An unreadable rate brings up the error status, which is measured once shown.
        QTest::keyClicks(window.columns[1]->rate, QStringLiteral("x"));
        QTRY_VERIFY(window.status->isVisible());
        const Rendered error = measure(window.status);
        QVERIFY2(error.contrast >= kReadableContrast, qPrintable(described(error)));
        // The error text must also lean red, with more red than green.
        QVERIFY2(error.text.red() > error.text.green(), qPrintable(described(error)));
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(CompareWindowTest)
#include "tst_compare_window.moc"
