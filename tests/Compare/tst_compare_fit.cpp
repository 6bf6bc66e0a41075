// The comparison window on a small screen: 1280x720, 2560x1440 at twice the scale, and a
// 14-pt font (the screen, scale and font come from the test's environment, see
// CMakeLists.txt). With two to four offers every figure row is shown whole without
// scrolling, the charts are a tab away, and every offer says what more its file holds.
#include "Compare/CompareWindow.h"
#include "Compare/OfferColumn.h"
#include "support/DialogRecorder.h"

#include <QApplication>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

QString offerFile(const char* name) {
    return QStringLiteral(PELMORA_OFFERS_DIR "/") + QLatin1String(name);
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a widget is drawn in its window, cut by every parent it lies in: what of it a
// person sees.
QRect shownPart(const QWidget* widget) {
    QRect shown(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(widget->window(), QPoint(0, 0)), parent->size());
    return shown;
}

// The rows and columns of the table drawn only in part, or not at all; "" when every
// cell is seen whole.
QString cellsCut(QTableWidget* table) {
    QStringList cut;
    const QRect seen = shownPart(table->viewport());
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column) {
            QRect cell = table->visualRect(table->model()->index(row, column));
            cell.translate(table->viewport()->mapTo(table->window(), QPoint(0, 0)));
            if (!seen.contains(cell))
                cut << QStringLiteral("%1 / %2 at %3 in %4")
                           .arg(table->verticalHeaderItem(row)->text(),
                                table->horizontalHeaderItem(column)->text().simplified(),
                                rectText(cell), rectText(seen));
        }
    return cut.join(QStringLiteral("; "));
}

} // namespace

class CompareFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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

    void fitsWithEveryRowShown_data() {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("two offers") << QStringList{"bank-a.pelmora", "bank-b.pelmora"};
        QTest::newRow("three offers")
            << QStringList{"bank-a.pelmora", "bank-b.pelmora", "bank-c.pelmora"};
        QTest::newRow("four offers")
            << QStringList{"bank-a.pelmora", "bank-b.pelmora", "bank-c.pelmora", "bank-d.pelmora"};
    }
    void fitsWithEveryRowShown() {
        QFETCH(QStringList, files);
        DialogRecorder boxes;
        CompareWindow window;
        for (int i = 0; i < files.size(); ++i) {
            if (static_cast<std::size_t>(i) >= window.columns.size())
                window.addOffer();
            QVERIFY(window.openFileInto(i, offerFile(qPrintable(files[i]))));
        }
        QVERIFY2(window.comparison().has_value(), qPrintable(window.status->text()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QRect room = window.screen()->availableGeometry();
        QVERIFY2(room.contains(window.frameGeometry()),
                 qPrintable(rectText(window.frameGeometry()) + " in " + rectText(room)));
        // The figures are the page shown first: every row and column whole, no scrolling.
        QCOMPARE(window.pages->currentIndex(), 0);
        QTRY_VERIFY2(cellsCut(window.table).isEmpty(), qPrintable(cellsCut(window.table)));
        QVERIFY(!window.table->verticalScrollBar()->isVisible());
        QVERIFY(!window.table->horizontalScrollBar()->isVisible());
        QCOMPARE(window.table->rowCount(), 9);
        QCOMPARE(window.table->columnCount(), 2 * files.size() - 1);

        // The charts, a tab away, at a size a chart can be read at.
        window.pages->setCurrentIndex(1);
        for (QChartView* chart : {window.balanceChart, window.costChart}) {
            QTRY_VERIFY(chart->isVisible());
            const QRect shown = shownPart(chart);
            QVERIFY2(shown.width() >= 200 && shown.height() >= 160 &&
                         shown == QRect(chart->mapTo(&window, QPoint(0, 0)), chart->size()),
                     qPrintable(chart->accessibleName() + ": " + rectText(shown)));
        }
        window.pages->setCurrentIndex(0);

        // At its smallest the window, frame included, still fits, with every row whole.
        window.resize(1, 1);
        QTRY_COMPARE(window.size(), window.minimumSize());
        const QSize smallest =
            window.minimumSize() + (window.frameGeometry().size() - window.size());
        QVERIFY2(smallest.width() <= room.width() && smallest.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(smallest.width()).arg(smallest.height())));
        QTRY_VERIFY2(cellsCut(window.table).isEmpty(), qPrintable(cellsCut(window.table)));
        QCOMPARE(boxes.errors, QStringList());
    }

    // An offer whose file holds more than the fields says so, and opens whole in a
    // schedule window.
    void moreTermsAndTheSchedule() {
        DialogRecorder boxes;
        CompareWindow window;
        std::vector<OpenLoan> opened;
        window.setScheduleOpener([&](const OpenLoan& loan) { opened.push_back(loan); });
        QVERIFY(window.openFileInto(0, offerFile("bank-a.pelmora")));
        QVERIFY(window.openFileInto(1, offerFile("bank-b.pelmora")));
        window.show();
        QVERIFY(window.columns[0]->moreTermsNote->isHidden());
        QCOMPARE(window.columns[1]->moreTermsNote->text(),
                 QStringLiteral("and 3 more terms from bank-b.pelmora"));
        QCOMPARE(window.columns[1]->moreTerms(),
                 (QStringList{"Rate change: 61=7.25", "Day count: actual/365", "Periodic fee: 5"}));
        QTest::mouseClick(window.columns[1]->openSchedule, Qt::LeftButton);
        QCOMPARE(opened.size(), 1u);
        QCOMPARE(opened[0].title, QStringLiteral("Bank B"));
        QCOMPARE(std::get<std::string>(opened[0].inputs.at("day_count")), "actual/365");
        QCOMPARE(std::get<std::string>(opened[0].inputs.at("rat")), "6.25");
        QCOMPARE(boxes.errors, QStringList());
    }
};

QTEST_MAIN(CompareFitTest)
#include "tst_compare_fit.moc"
