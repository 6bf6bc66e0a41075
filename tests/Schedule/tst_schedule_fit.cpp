// The schedule window on small screens, at twice the scale and with a large font, by
// keyboard alone and through a screen reader's eyes. The screen, the scale and the font
// come from the test's environment (see CMakeLists.txt): the same checks run on a
// 1280x720 screen, on a 1280x1024 screen at QT_SCALE_FACTOR=2, and with a 14-pt font.
#include "ScheduleTestSupport.h"

#include "Schedule/CalendarSection.h"
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Schedule/PaymentsSection.h"
#include "Schedule/ScheduleChartView.h"
#include "Shared/FieldMarks.h"
#include "Shared/LocaleNumbers.h"
#include "Unit1/RadioGroup.h"
#include "support/AccessibilityOn.h"

#include <QAccessible>
#include <QCategoryAxis>
#include <QChart>
#include <QDateEdit>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The texts the chart shows as axis labels, each with whether it is drawn whole.
QStringList drawnTexts(ScheduleChartView* view) {
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

QStringList axisLabels(QChart* chart) {
    QStringList labels;
    for (QAbstractAxis* axis : chart->axes())
        if (auto* categories = qobject_cast<QCategoryAxis*>(axis))
            labels << categories->categoriesLabels();
    return labels;
}

// The totals' texts that reach past the right edge of the status area, or are
// drawn narrower than their text; "" when every one is whole.
QString totalsCutOff(ScheduleWindow& window) {
    auto* status = window.findChild<QWidget*>(QStringLiteral("status"));
    QStringList cut;
    for (const QLabel* label : status->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
            continue;
        const int right = label->mapTo(status, QPoint(label->width(), 0)).x();
        if (right > status->width() || label->width() < label->sizeHint().width())
            cut << label->text();
    }
    return cut.join(QLatin1String(", "));
}

// The first total's caption where it is seen, cut by every parent; "" when it is seen
// whole, beside the table or in the strip above it on a narrow screen.
QString firstTotalCut(ScheduleWindow& window) {
    auto* status = window.findChild<QWidget*>(QStringLiteral("status"));
    for (const QLabel* label : status->findChildren<QLabel*>()) {
        if (label->text() != QLatin1String("Payments made"))
            continue;
        const QRect whole(label->mapTo(&window, QPoint(0, 0)), label->size());
        QRect seen = whole;
        for (const QWidget* parent = label->parentWidget(); parent != &window;
             parent = parent->parentWidget())
            seen &= QRect(parent->mapTo(&window, QPoint(0, 0)), parent->size());
        if (label->isVisible() && seen == whole && !whole.isEmpty())
            return {};
        return QStringLiteral("seen %1x%2 of %3x%4")
            .arg(seen.width())
            .arg(seen.height())
            .arg(whole.width())
            .arg(whole.height());
    }
    return QStringLiteral("no Payments made");
}

} // namespace

class TestScheduleFit : public ScheduleTest {
    Q_OBJECT

private slots:
    void initTestCase() {
        const int points = qEnvironmentVariableIntValue("PELMORA_TEST_FONT_POINTS");
        if (points > 0) {
            QFont font = QApplication::font();
            font.setPointSize(points);
            QApplication::setFont(font);
        }
        qInfo() << "screen" << QGuiApplication::primaryScreen()->geometry() << "scale"
                << QGuiApplication::primaryScreen()->devicePixelRatio() << "font"
                << QApplication::font().pointSize();
    }
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    // At its smallest the window, frame and title bar included, fits the screen's free
    // area, with the loan's fields or a page of further inputs in their place; it opens
    // inside that area; and there every chart label is drawn whole.
    void fitsTheScreen_data() {
        QTest::addColumn<QString>("periods");
        QTest::addColumn<int>("page"); // 0: the loan's fields; 1, 2, 3: calendar, terms, fees
        QTest::newRow("12 payments") << "12" << 0;
        QTest::newRow("30 years") << "360" << 0;
        QTest::newRow("30 years, dates and rounding open") << "360" << 1;
        QTest::newRow("30 years, rate changes and terms open") << "360" << 2;
        QTest::newRow("30 years, fees open") << "360" << 3;
    }
    void fitsTheScreen() {
        QFETCH(QString, periods);
        QFETCH(int, page);
        calculate("250000", periods, "6.5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        const std::array<InputSection*, 4> pages{nullptr, window->calendar, window->terms,
                                                 window->fees};
        window->showInputPage(pages[static_cast<std::size_t>(page)]);
        const QRect room = window->screen()->availableGeometry();
        QTRY_VERIFY2(totalsCutOff(*window).isEmpty(), qPrintable(totalsCutOff(*window)));
        QVERIFY2(room.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("opened at %1,%2 %3x%4 in %5x%6")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(room.width())
                                .arg(room.height())));

        window->resize(1, 1);
        QTRY_COMPARE(window->size(), window->minimumSize());
        const QSize frame = window->frameGeometry().size() - window->size();
        const QSize smallest = window->minimumSize() + frame;
        qInfo() << "smallest with frame" << smallest << "room" << room.size();
        QVERIFY2(smallest.width() <= room.width() && smallest.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(smallest.width())
                                .arg(smallest.height())
                                .arg(room.width())
                                .arg(room.height())));

        // At its smallest every total is whole beside the others: none is cut at the right.
        QTRY_VERIFY2(totalsCutOff(*window).isEmpty(), qPrintable(totalsCutOff(*window)));
        QTRY_VERIFY2(firstTotalCut(*window).isEmpty(), qPrintable(firstTotalCut(*window)));

        for (ScheduleChartView* view : {window->balanceChart, window->yearChart}) {
            window->charts->setCurrentWidget(view);
            QTRY_VERIFY(view->isVisible());
            QCoreApplication::processEvents();
            const QStringList labels = axisLabels(view->chart());
            const QStringList drawn = drawnTexts(view);
            QVERIFY(labels.size() >= 3); // at least 0, a top and one date or year
            for (const QString& label : labels)
                QVERIFY2(drawn.contains(label),
                         qPrintable(view->accessibleName() + ": " + label + " not drawn whole in " +
                                    drawn.join(QLatin1Char('|'))));
            for (const QString& text : drawn)
                QVERIFY2(!text.contains(QChar(0x2026)) && !text.contains(QLatin1String("...")),
                         qPrintable(view->accessibleName() + ": " + text));
        }
    }

    // Tab passes through the table as one stop; the arrow keys move inside it.
    void tabLeavesTheTable() {
        calculate("100000", "12", "12");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->table->setFocus();
        window->table->setCurrentIndex(window->table->model()->index(0, 0));
        QTest::keyClick(window->table, Qt::Key_Right);
        QCOMPARE(window->table->currentIndex().column(), 1);
        QTest::keyClick(window->table, Qt::Key_Down);
        QCOMPARE(window->table->currentIndex().row(), 1);
        QTest::keyClick(window->table, Qt::Key_Tab);
        QVERIFY(!window->table->hasFocus());
        QCOMPARE(window->table->currentIndex(), window->table->model()->index(1, 1));
        QVERIFY(window->charts->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == window->charts->tabBar());
    }

    // Every field and command is reached by Alt+letter (or the menu's shortcut), and no
    // two shown together share a letter: the loan's fields, or one page of further inputs
    // in their place, with the table, the charts and the menus.
    void everyCommandHasAKey() {
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        for (InputSection* page : std::initializer_list<InputSection*>{
                 nullptr, window->calendar, window->terms, window->fees, window->paid}) {
            window->showInputPage(page);
            const QString pageName = page ? page->box->title() : QStringLiteral("Loan");
            QStringList captions;
            for (const QLabel* label : window->findChildren<QLabel*>())
                if (label->buddy() && label->isVisibleTo(window))
                    captions << label->text();
            for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
                if (!button->text().isEmpty() && button->isVisibleTo(window))
                    captions << button->text();
            for (int tab = 0; tab < window->view->count(); ++tab)
                captions << window->view->tabText(tab);
            for (int tab = 0; tab < window->charts->count(); ++tab)
                captions << window->charts->tabText(tab);
            for (QAction* menu : window->menuBar()->actions())
                captions << menu->text();
            QSet<QChar> letters;
            for (const QString& caption : captions) {
                const qsizetype at = caption.indexOf(QLatin1Char('&'));
                QVERIFY2(at >= 0 && at + 1 < caption.size(), qPrintable(pageName + ": " + caption));
                const QChar letter = caption[at + 1].toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(pageName + ": " + caption));
                letters.insert(letter);
            }
        }
        for (QAction* menu : window->menuBar()->actions())
            for (QAction* command : menu->menu()->actions())
                QVERIFY2(command->isSeparator() || command->text().contains(QLatin1Char('&')) ||
                             !command->shortcut().isEmpty(),
                         qPrintable(command->text()));

        // Alt+R goes to the rate, Alt+X to the one-off extras; Alt+H opens the rate changes
        // and terms, where Alt+R is the list of rate changes and Alt+M the compounding, and
        // Alt+K goes back to the loan's fields.
        window->showInputPage(nullptr);
        QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), window->rate);
        QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), window->lumps);
        QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(window->shownInputPage(), window->terms); // a button's click is animated
        QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), window->terms->rateChanges);
        QTest::keyClick(window, Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), window->terms->compounding);
        QTest::keyClick(window, Qt::Key_K, Qt::AltModifier);
        QTRY_COMPARE(window->shownInputPage(), nullptr);
        QCOMPARE(QApplication::focusWidget(), window->openTerms);
    }

    // What a screen reader reads: names and descriptions, a refused field described by
    // its message, and each chart's summary with its figures as a table.
    void screenReaderView() {
        QVERIFY(switchAccessibilityOn());
        calculate("250000", "360", "6.5");
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        window->loanDate->setDate(QDate(2027, 1, 31));
        auto iface = [](QObject* object) { return QAccessible::queryAccessibleInterface(object); };

        QCOMPARE(iface(window->table)->text(QAccessible::Name), QString("Amortization schedule"));
        QVERIFY(!iface(window->table)->text(QAccessible::Description).isEmpty());
        QCOMPARE(iface(window->lumps)->text(QAccessible::Name), QString("One-off extras"));
        QVERIFY(!iface(window->lumps)->text(QAccessible::Description).isEmpty());
        QCOMPARE(iface(window->loan)->text(QAccessible::Name), QString("Loan"));

        QAccessibleInterface* balance = iface(window->balanceChart);
        QCOMPARE(balance->role(), QAccessible::Chart);
        QCOMPARE(balance->text(QAccessible::Name), QString("Balance chart"));
        QCOMPARE(balance->text(QAccessible::Description),
                 QString("Balance from 250,000.00 on 2027-01-31 to 0.00 on 2057-01-31"));
        QAccessibleTableInterface* figures = balance->tableInterface();
        QVERIFY(figures);
        QCOMPARE(figures->rowCount(), 360);
        QCOMPARE(figures->columnDescription(1), QString("Balance"));
        QCOMPARE(figures->cellAt(0, 0)->text(QAccessible::Name), QString("2027-02-28"));
        QCOMPARE(figures->cellAt(359, 1)->text(QAccessible::Name), QString("0.00"));
        QCOMPARE(figures->cellAt(0, 1)->text(QAccessible::Name),
                 window->shownTable().cellText(0, 6));

        // With an extra every month the loan ends earlier, and the summary says when.
        retype(window->extraAmount, "500");
        QVERIFY(window->schedule());
        const QString payoff =
            QString::fromStdString(pelmora::formatIsoDate(window->schedule()->totals.payoffDate));
        QCOMPARE(balance->text(QAccessible::Description),
                 QString("Balance from 250,000.00 on 2027-01-31 to 0.00 on 2057-01-31; with "
                         "extras paid off ") +
                     payoff);
        QCOMPARE(figures->columnCount(), 3);

        QAccessibleInterface* years = iface(window->yearChart);
        QCOMPARE(years->text(QAccessible::Name), QString("Paid per year chart"));
        QVERIFY2(years->text(QAccessible::Description).startsWith("Paid per year from 2027 to "),
                 qPrintable(years->text(QAccessible::Description)));
        QCOMPARE(years->tableInterface()->rowCount(),
                 static_cast<int>(window->schedule()->years.size()));
        QCOMPARE(years->tableInterface()->columnDescription(3), QString("Extra"));

        // A refused field: described by its message, and the description announced.
        retype(window->loan, "250,5");
        const QString message =
            "'250,5' does not read as an amount: write it as 1,234,567.89 or 1234567.89";
        QCOMPARE(iface(window->loan)->text(QAccessible::Description), message);
        QVERIFY(isMarked(window->loan));
        QCOMPARE(balance->text(QAccessible::Description),
                 QString("No schedule: a field above does not read"));
        QCOMPARE(figures->rowCount(), 0);
    }

    // After a Period calculation the main window keeps a whole number of payments; the
    // schedule ends in a balloon and the window says why.
    void balloonAfterAPeriodCalculation() {
        clickRadio(form->RadioGroup1->button(2)); // Period
        retype(form->loan, "150000");
        retype(form->rat, "6");
        retype(form->pmt, "1000");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QVERIFY(waitForCalculations(*form));
        qInfo() << "main window: payments" << form->per->text() << "payment" << form->pmt->text();
        ScheduleWindow* window = openSchedule();
        QVERIFY(window);
        QVERIFY(window->schedule());
        const pelmora::ScheduleTotals& totals = window->schedule()->totals;
        // 150,000.00 at 6 % needs 277.95 payments of 1,000.00; the 277th pays the rest:
        // 1,946.89, worked out apart from the program (each interest rounded half up).
        QCOMPARE(form->per->text(), QString("277"));
        QCOMPARE(totals.balloon, pelmora::Money{194689});
        QCOMPARE(window->balloonNote(),
                 QString("The main window's figures give %1 payments of 1,000.00; this loan "
                         "needs a little more, so the schedule ends with a balloon payment of "
                         "%2 that pays off the rest.")
                     .arg(form->per->text(), formatLocaleMoney(totals.balloon)));
        // Once the user changes the main window's figures, the note is no longer theirs.
        retype(window->payment, "1200");
        QCOMPARE(window->balloonNote(), QString());
    }
};

QTEST_MAIN(TestScheduleFit)
#include "tst_schedule_fit.moc"
