// A seeded monkey: thousands of random clicks and keys over the main window, its result
// panel and its grid, with every message box recorded. Nothing may throw past the
// application's report, every box must carry a message, no box may bypass the dialog
// seam, and at the end the window must still calculate the start values correctly.
//
// PELMORA_MONKEY_SEED and PELMORA_MONKEY_STEPS override the seed and the step count.
// A calculation still running after the runner's slow mark gets a few random events
// and then Escape, so the exact sequence also depends on how fast the machine is.
#include "TestSupport.h"

#include "SortGrid/SortGrid.h"
#include "Unit1/CalculationRunner.h"
#include "Unit1/RadioGroup.h"
#include "Unit2/Unit2.h"
#include "Unit3/Unit3.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <random>

namespace {

// Counts what would unwind into Qt's event loop instead of letting it end the run.
class MonkeyApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            escaped << QString::fromUtf8(e.what());
        } catch (...) {
            escaped << QStringLiteral("(not a std::exception)");
        }
        return false;
    }
    QStringList escaped;
};

MonkeyApplication* monkeyApp() {
    return static_cast<MonkeyApplication*>(qApp);
}

unsigned long long environmentNumber(const char* name, unsigned long long fallback) {
    bool ok = false;
    const unsigned long long value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

struct Key {
    Qt::Key key;
    char text; // 0: none
};

// Number keys weigh most, so that real calculations come about often.
const Key kKeys[] = {
    {Qt::Key_0, '0'},     {Qt::Key_1, '1'},       {Qt::Key_2, '2'},     {Qt::Key_3, '3'},
    {Qt::Key_5, '5'},     {Qt::Key_7, '7'},       {Qt::Key_9, '9'},     {Qt::Key_Period, '.'},
    {Qt::Key_Comma, ','}, {Qt::Key_Minus, '-'},   {Qt::Key_A, 'a'},     {Qt::Key_E, 'e'},
    {Qt::Key_Space, ' '}, {Qt::Key_Backspace, 0}, {Qt::Key_Delete, 0},  {Qt::Key_Return, 0},
    {Qt::Key_Enter, 0},   {Qt::Key_Tab, 0},       {Qt::Key_Backtab, 0}, {Qt::Key_Escape, 0},
    {Qt::Key_Up, 0},      {Qt::Key_Down, 0},      {Qt::Key_Left, 0},    {Qt::Key_Right, 0},
    {Qt::Key_Home, 0},    {Qt::Key_End, 0},       {Qt::Key_PageUp, 0},  {Qt::Key_PageDown, 0},
    {Qt::Key_F4, 0},      {Qt::Key_C, 'c'},
};

// Texts typed whole into a field: start values, edges, refused texts and large counts.
const char* const kTexts[] = {"100000",   "1",          "10",    "360",  "12", "877.57",
                              "0",        "-5",         "",      "1e3",  "-",  ".",
                              "99999999", "2147483647", "0.125", "5000", "abc"};

// The offscreen platform says, at every popup and raise, what it cannot do; thousands of
// such lines would bury the run's own report.
QtMessageHandler qtHandler = nullptr;
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    qtHandler(type, context, text);
}

} // namespace

class TestMonkey : public Form1Test {
    Q_OBJECT

    std::mt19937_64 random_;
    QList<QPointer<QWidget>> targets_;
    QList<QAction*> actions_;
    QStringList modalBoxes_;
    int cancelled_ = 0;
    int picksMissed_ = 0;

    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    QWidget* anyTarget() {
        QList<QWidget*> visible;
        for (const QPointer<QWidget>& widget : targets_)
            if (widget && widget->isVisible() && widget->isEnabled())
                visible << widget.data();
        return visible.isEmpty() ? form.get() : visible[below(int(visible.size()))];
    }

    QPoint anyPoint(QWidget* widget) {
        return {below(std::max(widget->width(), 1)), below(std::max(widget->height(), 1))};
    }

    void pressKey(QWidget* widget) {
        const Key& key = kKeys[below(int(std::size(kKeys)))];
        const Qt::KeyboardModifiers modifiers =
            below(20) == 0 ? Qt::ShiftModifier : Qt::KeyboardModifiers();
        QTest::keyClick(widget, key.key, modifiers);
    }

    void step() {
        if (QWidget* popup = QApplication::activePopupWidget(); popup && below(3) == 0)
            popup->close();
        const int kind = below(100);
        QWidget* focus = QApplication::focusWidget();
        if (kind < 35) {
            QWidget* target = anyTarget();
            QTest::mouseClick(target, Qt::LeftButton, {}, anyPoint(target));
        } else if (kind < 40) {
            QWidget* target = below(2) == 0 ? static_cast<QWidget*>(form->SortGrid1) : anyTarget();
            QTest::mouseDClick(target, Qt::LeftButton, {}, anyPoint(target));
        } else if (kind < 75) {
            pressKey(focus && below(4) != 0 ? focus : anyTarget());
        } else if (kind < 88) {
            QLineEdit* fields[] = {form->loan, form->per,   form->rat,
                                   form->pmt,  form->Edit1, form->Edit2};
            QLineEdit* field = fields[below(int(std::size(fields)))];
            if (field->isVisible() && field->isEnabled())
                retype(field, QString::fromLatin1(kTexts[below(int(std::size(kTexts)))]));
        } else if (kind < 93) {
            QComboBox* lists[] = {form->ComboBox1, form->varx, form->vary};
            QComboBox* list = lists[below(3)];
            if (list->isVisible() && list->count() > 0)
                pick(list, below(list->count()));
        } else if (kind < 97) {
            actions_[below(int(actions_.size()))]->trigger();
        } else {
            QRadioButton* radio = below(2) == 0 ? form->RadioGroup1->button(below(4))
                                                : form->RadioGroup4->button(below(2));
            if (radio->isVisible())
                clickRadio(radio);
        }
        QCoreApplication::processEvents();
    }

    static void closePopups() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // An item picked with the mouse, as a user does it: the popup opens over whatever
    // popup was left open, and the item is clicked.
    void pick(QComboBox* list, int index) {
        closePopups();
        list->showPopup();
        QAbstractItemView* view = list->view();
        if (!view->isVisible())
            return;
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QCoreApplication::processEvents();
        if (view->isVisible())
            ++picksMissed_;
    }

    // While a long calculation runs: a few random events, then Escape.
    void onSlow() {
        for (int i = below(4); i > 0; --i) {
            QWidget* target = anyTarget();
            if (below(2) == 0)
                QTest::mouseClick(target, Qt::LeftButton, {}, anyPoint(target));
            else
                pressKey(target);
        }
        ++cancelled_;
        QTest::keyClick(form->loan, Qt::Key_Escape);
    }

private slots:
    void initTestCase() { qtHandler = qInstallMessageHandler(quietPlatform); }
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void randomEventsLeaveAWorkingWindow() {
        const auto seed = environmentNumber("PELMORA_MONKEY_SEED", 20261217);
        const auto steps = environmentNumber("PELMORA_MONKEY_STEPS", 10000);
        qInfo("monkey seed %llu, %llu steps", seed, steps);
        random_.seed(seed);

        TForm3 summary;
        TForm2 about(form.get());
        form->setForms(&summary, &about);

        for (QWidget* widget :
             {static_cast<QWidget*>(form->loan),         static_cast<QWidget*>(form->per),
              static_cast<QWidget*>(form->rat),          static_cast<QWidget*>(form->pmt),
              static_cast<QWidget*>(form->tap),          static_cast<QWidget*>(form->ip),
              static_cast<QWidget*>(form->tot),          static_cast<QWidget*>(form->Edit1),
              static_cast<QWidget*>(form->Edit2),        static_cast<QWidget*>(form->ComboBox1),
              static_cast<QWidget*>(form->BitBtn1),      static_cast<QWidget*>(form->BitBtn2),
              static_cast<QWidget*>(form->SpeedButton2), static_cast<QWidget*>(form->SpeedButton3),
              static_cast<QWidget*>(form->varx),         static_cast<QWidget*>(form->vary),
              static_cast<QWidget*>(form->SortGrid1),    static_cast<QWidget*>(form->CancelButton),
              static_cast<QWidget*>(form->RadioGroup1),  static_cast<QWidget*>(form->RadioGroup4),
              static_cast<QWidget*>(form.get())})
            targets_ << widget;
        for (int i = 0; i < 4; ++i)
            targets_ << form->RadioGroup1->button(i);
        for (int i = 0; i < 2; ++i)
            targets_ << form->RadioGroup4->button(i);
        // The commands that stay inside the program: no calculator, help viewer, printer
        // or exit.
        actions_ = {form->Calculate1, form->Summary1, form->MultipleResult1, form->About1};

        connect(form->calculations(), &CalculationRunner::slow, this, &TestMonkey::onSlow);
        // Every box must go through the seam; a real modal box would stop the run here.
        QTimer modalWatch;
        connect(&modalWatch, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalBoxes_ << modal->metaObject()->className();
                modal->close();
            }
        });
        modalWatch.start(50);

        for (unsigned long long i = 0; i < steps; ++i)
            step();
        modalWatch.stop();
        settle();
        closePopups();
        qInfo("%lld notices, %lld errors, %d calculations cancelled, %d picks missed",
              static_cast<long long>(boxes->notices.size()),
              static_cast<long long>(boxes->errors.size()), cancelled_, picksMissed_);

        QCOMPARE(monkeyApp()->escaped, QStringList());
        QCOMPARE(modalBoxes_, QStringList());
        for (const QString& text : boxes->notices + boxes->errors)
            QVERIFY2(!text.trimmed().isEmpty(), "a box without a message");
        QVERIFY(!form->calculations()->busy());

        // Back to the start values the way a user gets there, then Calculate.
        boxes->clear();
        if (form->panelVisible())
            QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        form->activateWindow();
        clickRadio(form->RadioGroup1->button(0));
        clickRadio(form->RadioGroup4->button(1));
        // The frequency by the arrow keys: up to the first item, then down to "Monthly 12".
        form->ComboBox1->setFocus();
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(form->ComboBox1, Qt::Key_Up);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(form->ComboBox1, Qt::Key_Down);
        retype(form->loan, "100000");
        retype(form->per, "1");
        retype(form->rat, "10");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(boxes->errors, QStringList());
        QCOMPARE(boxes->notices, QStringList());
        QCOMPARE(form->frek->text(), QString("12"));
        QCOMPARE(form->pmt->text(), QString("100833.33"));
        QCOMPARE(form->tap->text(), QString("100833.33"));
        QCOMPARE(form->ip->text(), QString("833.33"));
        QCOMPARE(form->tot->text(), QString("100833.33"));
        QCOMPARE(monkeyApp()->escaped, QStringList());
        form->setForms(nullptr, nullptr);
    }
};

int main(int argc, char** argv) {
    MonkeyApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMonkey test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monkey.moc"
