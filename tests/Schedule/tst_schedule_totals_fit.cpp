// The schedule window's totals on a small screen: 1280x720, 2560x1440 at twice the scale,
// and a 14-pt font (the screen, scale and font come from the test's environment, see
// CMakeLists.txt). A loan with fees, extras, a recast, a rate change, odd interest and a
// payoff quote has twenty total lines; each is drawn whole inside the window and the
// screen, none in a scrolling area, at the window's size as it opens and at its smallest;
// and the table keeps its place while a refused field's problem takes the totals' place.
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleWindow.h"
#include "support/DialogRecorder.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QtTest>

namespace {

const QString kLoanFile = QStringLiteral(PELMORA_LOANS_DIR "/every-line.pelmora");

// Every line the loan's totals have, in their order.
const QStringList kCaptions = {"Payments made",
                               "Total paid",
                               "Total interest",
                               "Payoff date",
                               "Last payment",
                               "Last regular payment",
                               "Total extra",
                               "Interest saved",
                               "Payments saved",
                               "Payoff on 2035-06-15",
                               "Accrued interest",
                               "Per diem",
                               "Fees paid",
                               "Amount received",
                               "Total amount payable",
                               "Total cost of credit",
                               "APR (EU)",
                               "APR (US)",
                               "Amount financed",
                               "Finance charge"};

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What is wrong with how a label is shown, or "" when it is drawn whole: cut by a parent,
// in a scrolling area, outside the screen, or given less room than its text asks.
QString howCut(const QLabel* label) {
    const QWidget* window = label->window();
    const QRect whole(label->mapTo(window, QPoint(0, 0)), label->size());
    QRect seen = whole;
    for (const QWidget* parent = label->parentWidget(); parent && parent != window;
         parent = parent->parentWidget()) {
        seen &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return QStringLiteral("in a scrolling area");
    }
    seen &= window->rect();
    if (!label->isVisible())
        return QStringLiteral("hidden");
    if (seen != whole)
        return QStringLiteral("shows %1 of %2").arg(rectText(seen), rectText(whole));
    const QRect onScreen(label->mapToGlobal(QPoint(0, 0)), label->size());
    if (!label->screen()->availableGeometry().contains(onScreen))
        return QStringLiteral("at %1 off the screen %2")
            .arg(rectText(onScreen), rectText(label->screen()->availableGeometry()));
    const int height =
        label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    if (label->height() < height ||
        (!label->wordWrap() && label->width() < label->sizeHint().width()))
        return QStringLiteral("%1x%2 for a text of %3x%4")
            .arg(label->width())
            .arg(label->height())
            .arg(label->sizeHint().width())
            .arg(height);
    return {};
}

// Each total line that is missing or not drawn whole, caption or value; "" when every
// line of kCaptions is shown whole and there is no other.
QString totalsNotWhole(ScheduleWindow& window) {
    QStringList faults;
    QStringList captions;
    QList<const QLabel*> values;
    auto* status = window.findChild<QWidget*>(QStringLiteral("status"));
    for (const QLabel* label : status->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty() ||
            label->objectName() == QLatin1String("balloonNote"))
            continue;
        if (label->font().bold())
            values << label;
        else
            captions << label->text();
        if (const QString cut = howCut(label); !cut.isEmpty())
            faults << label->text() + ": " + cut;
    }
    if (captions != kCaptions)
        faults << "captions " + captions.join(QLatin1Char('|'));
    // Each value is told with its caption, as a screen reader reads it.
    for (const QString& caption : kCaptions)
        if (std::none_of(values.cbegin(), values.cend(), [&](const QLabel* value) {
                return value->accessibleName() == caption + ' ' + value->text();
            }))
            faults << caption + ": no value";
    return faults.join(QStringLiteral("; "));
}

QRect placeOf(const QWidget* widget) {
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

} // namespace

class TestScheduleTotalsFit : public QObject {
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

    void everyTotalWhole_data() {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("as it opens") << false;
        QTest::newRow("at its smallest") << true;
    }
    void everyTotalWhole() {
        QFETCH(bool, smallest);
        DialogRecorder boxes;
        ScheduleWindow window;
        QVERIFY(window.file->openFile(kLoanFile));
        QVERIFY2(window.schedule(), qPrintable(window.problemList()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect room = window.screen()->availableGeometry();
        QVERIFY2(room.contains(window.frameGeometry()),
                 qPrintable(rectText(window.frameGeometry()) + " in " + rectText(room)));
        if (smallest) {
            window.resize(1, 1);
            QTRY_COMPARE(window.size(), window.minimumSize());
            const QSize withFrame =
                window.minimumSize() + (window.frameGeometry().size() - window.size());
            QVERIFY2(withFrame.width() <= room.width() && withFrame.height() <= room.height(),
                     qPrintable(QStringLiteral("%1x%2 in %3")
                                    .arg(withFrame.width())
                                    .arg(withFrame.height())
                                    .arg(rectText(room))));
        }
        QTRY_VERIFY2(totalsNotWhole(window).isEmpty(), qPrintable(totalsNotWhole(window)));
        QCOMPARE(boxes.errors, QStringList());
    }

    // A refused loan puts its problem where the totals were, in the room they had: the
    // table does not move, and the totals come back whole when the loan is mended.
    void tableStaysAsAProblemComesAndGoes() {
        DialogRecorder boxes;
        ScheduleWindow window;
        QVERIFY(window.file->openFile(kLoanFile));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY2(totalsNotWhole(window).isEmpty(), qPrintable(totalsNotWhole(window)));
        const QRect table = placeOf(window.table);

        retype(window.loan, QStringLiteral("250,5"));
        QVERIFY(!window.schedule());
        QVERIFY(window.problemList().startsWith(QStringLiteral("Loan: '250,5'")));
        auto* problems = window.findChild<QLabel*>(QStringLiteral("problems"));
        QTRY_VERIFY(problems->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(placeOf(window.table), table);

        retype(window.loan, QStringLiteral("250000"));
        QVERIFY(window.schedule());
        QTRY_VERIFY2(totalsNotWhole(window).isEmpty(), qPrintable(totalsNotWhole(window)));
        QCOMPARE(placeOf(window.table), table);
        QCOMPARE(boxes.errors, QStringList());
    }
};

QTEST_MAIN(TestScheduleTotalsFit)
#include "tst_schedule_totals_fit.moc"
