// The main window's fields: start state, Calculate, the keystroke filter, the per rule,
// the frequency list, the Include choice and the compute mode switch.
#include "TestSupport.h"

#include "SortGrid/SortGrid.h"
#include "Unit1/RadioGroup.h"
#include "Unit1/Unit1.h"
#include "core/Axes.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <memory>

namespace {

// In modeSwitch, yellow marks the output field and white the fields the user types into.
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

QColor colourOf(const QLineEdit* field) {
    // The Base role is the background colour of the line edit.
    return field->palette().color(QPalette::Base);
}

QStringList itemsOf(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Converts the lists from pelmora::varxItems and varyItems so they can be compared with the combo
// box items.
QStringList asList(const std::vector<std::string>& items) {
    QStringList list;
    for (const auto& item : items)
        list << QString::fromStdString(item);
    return list;
}

} // namespace

// Each test function gets a newly opened main window through init and cleanup.
class TestForm1 : public Form1Test {
    Q_OBJECT

private slots:
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    void startState() {
        QCOMPARE(form->windowTitle(), QString("Pelmora"));
        QCOMPARE(form->centralWidget()->size(), QSize(595, 278));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);

        // Each row gives a field's start text, whether it is read-only, and whether its background
        // is yellow. pmt starts yellow but still editable.
        struct Field {
            QLineEdit* field;
            const char* text;
            bool readOnly;
            bool yellow;
        };
        const Field fields[] = {
            {form->loan, "100000", false, false}, {form->per, "1", false, false},
            {form->rat, "10", false, false},      {form->pmt, "", false, true},
            {form->tap, "", true, true},          {form->ip, "", true, true},
            {form->tot, "", true, true},          {form->frek, "12", false, false},
            {form->Edit1, "1000", false, false},  {form->Edit2, "1000", false, false},
            {form->Edit3, "0", true, true},       {form->Edit4, "0", true, true},
        };
        for (const Field& f : fields) {
            // The field's name and expected text label any failure.
            const QString name = f.field->objectName() + " / " + f.text;
            QVERIFY2(f.field->text() == f.text, qPrintable(name));
            QVERIFY2(f.field->isReadOnly() == f.readOnly, qPrintable(name));
            QVERIFY2((colourOf(f.field) == kYellow) == f.yellow, qPrintable(name));
        }
        // frek, Edit3 and Edit4 hold values while hidden.
        QVERIFY(form->frek->isHidden() && form->Edit3->isHidden() && form->Edit4->isHidden());
        QVERIFY(!form->Edit1->isEnabled() && !form->Edit2->isEnabled());
        QCOMPARE(form->ComboBox1->currentText(), QString("Monthly 12"));
        // The list shows "Monthly 12" as edited text while no item is selected, so the index is
        // -1.
        QCOMPARE(form->ComboBox1->currentIndex(), -1);
        QCOMPARE(form->ComboBox1->count(), 9);
        QCOMPARE(form->RadioGroup1->ItemIndex(), 0);
        QCOMPARE(form->RadioGroup4->ItemIndex(), 1);
        QCOMPARE(form->varx->count(), 0);
        QCOMPARE(form->vary->count(), 0);
        // varx and vary have no items yet, but their edit boxes hold text.
        QCOMPARE(form->varx->currentText(), QString("qwe"));
        QCOMPARE(form->vary->currentText(), QString("asd"));
        QCOMPARE(form->varxl->text(), QString("Payment Increment"));
        QCOMPARE(form->varyl->text(), QString("Loan Increment :"));
        QVERIFY(form->Panel6->isHidden());
        QVERIFY(!form->SpeedButton2->isChecked());
        QCOMPARE(form->MultipleResult1ImageIndex(), 0);

        const std::pair<QWidget*, const char*> hints[] = {
            {form->SpeedButton1, "Quick print the result"},
            {form->SpeedButton2, "Show/hide multiple result tabs"},
            {form->SpeedButton4, "Windows calculator"},
            {form->SpeedButton5, "Click to show help"},
            {form->RadioGroup4, "Include taxes and insurance"},
            {form->RadioGroup1, "Select variable that you want to calculate"},
            {form->BitBtn1, "Click to calculate"},
            {form->BitBtn2, "Click to show detail summary"},
            {form->vary, "Select y variable"},
            {form->varx, "Select x variable"},
            {form->SpeedButton3, "Close tabs"},
            {form->SortGrid1, "Double click grid to show summary"},
        };
        for (const auto& [control, hint] : hints)
            QCOMPARE(control->toolTip(), QString(hint));

        // Tab walks the loan fields in their order, starting from loan.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_COMPARE(QApplication::focusWidget(), form->loan);
        const QWidget* order[] = {form->per, form->rat,       form->pmt, form->tap,
                                  form->ip,  form->ComboBox1, form->tot};
        for (const QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // Focus may land on a child of the expected widget, such as the line edit inside
            // ComboBox1, so the parent is accepted too.
            QVERIFY2(focus == next || focus->parentWidget() == next,
                     qPrintable(focus->metaObject()->className()));
        }
        QVERIFY(boxes->notices.isEmpty());
    }

    void calculateOnStartValues() {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(form->pmt->text(), QString("100833.33"));
        QCOMPARE(form->tap->text(), QString("100833.33"));
        // ip is one month of interest: 100000 × 0.10 / 12 = 833.33. tot equals pmt because taxes
        // are excluded at start (RadioGroup4 index 1).
        QCOMPARE(form->ip->text(), QString("833.33"));
        QCOMPARE(form->tot->text(), QString("100833.33"));
        QCOMPARE(form->Edit3->text(), QString("0"));
        QVERIFY(!form->pmt->isReadOnly()); // no mode switch has run yet
        QVERIFY(boxes->notices.isEmpty() && boxes->errors.isEmpty());
        // The menu item runs the same flow.
        form->pmt->clear();
        form->Calculate1->trigger();
        settle();
        QCOMPARE(form->pmt->text(), QString("100833.33"));
    }

    // Each row's notice quotes the rejected character as typed. Return yields "\r" and Escape
    // yields "\x1b". The last row shows that a read-only field still gives the notice.
    void rejectedKeystroke_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("letter in loan") << "loan" << int(Qt::Key_A) << "a" << false;
        QTest::newRow("Enter in rat") << "rat" << int(Qt::Key_Return) << "\r" << false;
        QTest::newRow("space in per") << "per" << int(Qt::Key_Space) << " " << false;
        QTest::newRow("plus in pmt") << "pmt" << int(Qt::Key_Plus) << "+" << false;
        QTest::newRow("escape in loan") << "loan" << int(Qt::Key_Escape) << "\x1b" << false;
        QTest::newRow("letter in read-only pmt") << "pmt" << int(Qt::Key_X) << "x" << true;
    }

    void rejectedKeystroke() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, character);
        QFETCH(bool, readOnly);
        QLineEdit* edit = field == "loan"  ? form->loan
                          : field == "rat" ? form->rat
                          : field == "per" ? form->per
                                           : form->pmt;
        edit->setReadOnly(readOnly);
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(edit->text(), before);
        QCOMPARE(boxes->notices, QStringList{"Invalid numeric format : " + character});
        // tap stays empty, which shows that the rejected Return ran no calculation.
        QCOMPARE(form->tap->text(), QString()); // Enter calculates nothing
    }

    // Delete types no character: it deletes, also where the window system hands it the
    // text DEL (X11 does), and shows no notice.
    void deleteKeyDeletes() {
        form->loan->setCursorPosition(0);
        // With the cursor at 0, Delete removes the leading '1' of "100000", giving "00000".
        QTest::sendKeyEvent(QTest::Click, form->loan, Qt::Key_Delete, QString(QChar(0x7f)),
                            Qt::NoModifier);
        QCOMPARE(form->loan->text(), QString("00000"));
        QVERIFY(boxes->notices.isEmpty());
    }

    void acceptedCharactersAndSeparator_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Either separator typed is shown as the decimal separator of the default locale: "C" uses
        // '.', and de_DE uses ','.
        QTest::newRow("comma becomes the full stop") << "C"
                                                     << "1,5"
                                                     << "1.5";
        QTest::newRow("full stop stays") << "C"
                                         << "-2.5"
                                         << "-2.5";
        QTest::newRow("full stop becomes the comma") << "de_DE"
                                                     << "1.5"
                                                     << "1,5";
        QTest::newRow("comma stays") << "de_DE"
                                     << "7,25"
                                     << "7,25";
    }

    void acceptedCharactersAndSeparator() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Each row sets the default locale before typing, because the conversion follows QLocale's
        // default.
        QLocale::setDefault(QLocale(locale));
        retype(form->loan, typed);
        QCOMPARE(form->loan->text(), shown);
        QVERIFY(boxes->notices.isEmpty());
    }

    void commaLocaleCalculates() {
        QLocale::setDefault(QLocale("de_DE"));
        retype(form->rat, "7.5");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(form->rat->text(), QString("7,5"));
        // 100000 × (1 + 0.075 / 12) = 100625.00, written with the German comma.
        QCOMPARE(form->pmt->text(), QString("100625,00"));
        QVERIFY(boxes->errors.isEmpty());
    }

    void perRuleWhileTyping() {
        retype(form->per, "12");
        // per takes no decimal point: the '.' is dropped silently, and later digits still append.
        QTest::keyClick(form->per, Qt::Key_Period);
        QCOMPARE(form->per->text(), QString("12"));
        QTest::keyClicks(form->per, "7");
        QCOMPARE(form->per->text(), QString("127"));

        // A lone minus does not convert: reported, kept, and the next digit completes it.
        retype(form->per, "");
        // A lone '-' fails conversion, so an error box appears, yet the text is kept so that "-5"
        // can be typed.
        QTest::keyClick(form->per, Qt::Key_Minus);
        QCOMPARE(boxes->errors, QStringList{"'-' is not a valid floating point value."});
        QCOMPARE(form->per->text(), QString("-"));
        QTest::keyClick(form->per, Qt::Key_5);
        QCOMPARE(form->per->text(), QString("-5"));
        QCOMPARE(boxes->errors.size(), 1);
    }

    // A calculated per that the per rule refuses (beyond the 32-bit range) ends Calculate
    // with one error box: the rule already ran in the calculation.
    void refusedCalculatedPerReportedOnce() {
        // Button 2 makes per the computed field, as the "Period" row of modeSwitch shows. The tiny
        // payment and rate then need a period count beyond the 32-bit range.
        clickRadio(form->RadioGroup1->button(2));
        retype(form->loan, "100000000");
        retype(form->pmt, "0.01");
        retype(form->rat, "0.0000001");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(boxes->errors, QStringList{"Invalid floating point operation."});
    }

    void frequencyList() {
        // Picking index 6, "Quarterly 4", sets frek to 4. Picking index 0 sets it to 365.
        pickItem(form->ComboBox1, 6);
        QCOMPARE(form->ComboBox1->currentText(), QString("Quarterly 4"));
        QCOMPARE(form->frek->text(), QString("4"));
        pickItem(form->ComboBox1, 0);
        QCOMPARE(form->frek->text(), QString("365"));
        // Free text typed into the list leaves frek alone.
        form->ComboBox1->lineEdit()->selectAll();
        // Typed text is not a pick, so frek keeps 365.
        QTest::keyClicks(form->ComboBox1->lineEdit(), "Every 3 days");
        QCOMPARE(form->frek->text(), QString("365"));
        // Typing an item's text and pressing Enter is still typing, not a pick.
        form->ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(form->ComboBox1->lineEdit(), "Quarterly 4");
        QTest::keyClick(form->ComboBox1->lineEdit(), Qt::Key_Return);
        QCOMPARE(form->frek->text(), QString("365"));
        QVERIFY(boxes->notices.isEmpty());
    }

    // An item's text typed over the list and left with Tab is still typed text.
    void typedFrequencyLeftWithTab() {
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseClick(form->ComboBox1->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(form->ComboBox1->hasFocus());
        form->ComboBox1->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "Weekly 52");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!form->ComboBox1->hasFocus());
        QCOMPARE(form->ComboBox1->currentText(), QString("Weekly 52"));
        QCOMPARE(form->frek->text(), QString("12"));
        // The typed text equals an item, yet no item counts as selected.
        QCOMPARE(form->ComboBox1ItemIndex(), -1);
    }

    // A chord with Alt or Meta is a command key, never a typed character: no notice and
    // the field unchanged. Ctrl+letter still reaches the filter.
    void commandChordsSkipTheFilter_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("notice");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier) << false;
        QTest::newRow("Alt+Shift+F")
            << int(Qt::Key_F) << int(Qt::AltModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Alt+5") << int(Qt::Key_5) << int(Qt::AltModifier) << false;
        QTest::newRow("Meta+X") << int(Qt::Key_X) << int(Qt::MetaModifier) << false;
        // Ctrl+F is the only row expected to reach the filter and give a notice.
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << true;
    }

    void commandChordsSkipTheFilter() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, notice);
        QTest::keyClick(form->loan, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // In every row, loan keeps its start text.
        QCOMPARE(form->loan->text(), QString("100000"));
        QCOMPARE(boxes->notices.size(), notice ? 1 : 0);
        if (notice)
            QVERIFY(boxes->notices[0].startsWith("Invalid numeric format : "));
    }

    void includeTaxes() {
        clickRadio(form->RadioGroup4->button(0));
        QVERIFY(form->Edit1->isEnabled() && form->Edit2->isEnabled());
        retype(form->per, "360");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        // With taxes included and per 360, pmt is 877.57. The annual taxes and insurance of 1000
        // each give 1000 / 12 = 83.33 per month.
        QCOMPARE(form->pmt->text(), QString("877.57"));
        QCOMPARE(form->Edit3->text(), QString("83.33"));
        QCOMPARE(form->Edit4->text(), QString("83.33"));
        // The shown parts add up to 1044.23, but the total is 1044.24. It is summed from unrounded
        // amounts: 877.5715 + 83.3333 + 83.3333 ≈ 1044.24.
        QCOMPARE(form->tot->text(), QString("1044.24"));

        // Excluding taxes again disables the two fields, keeps their text and leaves the earlier
        // total as it was.
        clickRadio(form->RadioGroup4->button(1));
        QVERIFY(!form->Edit1->isEnabled() && !form->Edit2->isEnabled());
        QCOMPARE(form->Edit1->text(), QString("1000"));
        QCOMPARE(form->tot->text(), QString("1044.24")); // nothing recalculated
    }

    // Each row gives a mode index, the field that mode computes and the two captions it shows.
    void modeSwitch_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("varxCaption");
        QTest::addColumn<QString>("varyCaption");
        QTest::newRow("Payment") << 0 << "pmt"
                                 << "Interest Rates Increment"
                                 << "Loan Increment";
        QTest::newRow("Loan") << 1 << "loan"
                              << "Interest Rates Increment"
                              << "Payments Increment";
        QTest::newRow("Period") << 2 << "per"
                                << "Payments Increment"
                                << "Loan Increment";
        QTest::newRow("Rates") << 3 << "rat"
                               << "Payments Increment"
                               << "Loan Increment";
    }

    void modeSwitch() {
        QFETCH(int, mode);
        QFETCH(QString, output);
        QFETCH(QString, varxCaption);
        QFETCH(QString, varyCaption);
        // Leave a mode first, so that every row switches into its mode by a click.
        clickRadio(form->RadioGroup1->button(mode == 1 ? 2 : 1));
        // Every field, total and grid cell is filled first, so the checks can tell what the switch
        // clears and what it keeps.
        form->pmt->setText("877.57");
        form->loan->setText("100000");
        form->per->setText("360");
        form->rat->setText("10");
        for (QLineEdit* total : {form->tap, form->ip, form->tot})
            total->setText("1.00");
        form->Edit3->setText("83.33");
        form->SortGrid1->setCells(0, 0, "corner");
        form->SortGrid1->setCells(3, 3, "cell");

        clickRadio(form->RadioGroup1->button(mode));

        for (QLineEdit* field : {form->pmt, form->loan, form->per, form->rat}) {
            const bool isOutput = field->objectName() == output;
            QVERIFY2(field->isReadOnly() == isOutput,
                     qPrintable(field->objectName() + " mode " +
                                QString::number(form->RadioGroup1->ItemIndex())));
            QCOMPARE(colourOf(field), isOutput ? kYellow : kWhite);
            // The output field is emptied and the input fields keep their text.
            QCOMPARE(field->text().isEmpty(), isOutput);
        }
        for (QLineEdit* total : {form->tap, form->ip, form->tot})
            QCOMPARE(total->text(), QString());
        QCOMPARE(form->Edit3->text(), QString("83.33"));
        // The grid is cleared, including the corner cell.
        QCOMPARE(form->SortGrid1->Cells(0, 0), QString());
        QCOMPARE(form->SortGrid1->Cells(3, 3), QString());
        QCOMPARE(form->varxl->text(), varxCaption);
        QCOMPARE(form->varyl->text(), varyCaption);
        const auto computeMode = static_cast<pelmora::ComputeMode>(mode);
        // The items are those of pelmora::varxItems and varyItems for the mode, with '.' as the
        // separator.
        QCOMPARE(itemsOf(form->varx), asList(pelmora::varxItems(computeMode, '.')));
        QCOMPARE(itemsOf(form->vary), asList(pelmora::varyItems(computeMode, '.')));
        // varx holds 8 items in modes 0 and 1 and 9 items in modes 2 and 3; vary always holds 9.
        QCOMPARE(form->varx->count(), mode < 2 ? 8 : 9);
        QCOMPARE(form->vary->count(), 9);
        QCOMPARE(form->varx->currentIndex(), -1);
        QCOMPARE(form->varx->currentText(), QString("qwe")); // the edit box keeps its text
        QVERIFY(boxes->notices.isEmpty() && boxes->errors.isEmpty());
    }
};

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
