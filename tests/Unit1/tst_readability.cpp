// The main window under a dark colour scheme: wherever the window forces a background
// (the yellow output fields, the white input fields, the hint), the text on it stays
// readable.
#include "TestSupport.h"
#include "support/Contrast.h"

#include "Unit1/RadioGroup.h"
#include "Unit1/Unit1.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QToolButton>
#include <QToolTip>

// Each test gets a fresh form from openForm in init, which cleanup closes again, while the Fusion
// style and the dark palette are set only once, in initTestCase, before any form exists.
class TestReadability : public Form1Test {
    Q_OBJECT

    // Every enabled field of the window, hidden ones included, reads at least 4.5:1.
    void verifyFieldsReadable(const char* state) {
        // findChildren also returns fields that are not shown, so fields of a closed panel are
        // measured too.
        for (QLineEdit* field : form->findChildren<QLineEdit*>()) {
            if (!field->isEnabled())
                continue;
            // Text and Base are read from both groups, because a window without focus draws with
            // its Inactive colours and these can differ from the Active ones.
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                const QPalette& colours = field->palette();
                const double ratio = contrastRatio(colours.color(group, QPalette::Text),
                                                   colours.color(group, QPalette::Base));
                // The failure message names the state, the field, both colours and the ratio to
                // two decimals, so a failure shows which pair of colours to change.
                QVERIFY2(ratio >= kReadableContrast,
                         qPrintable(QString("%1: %2 text %3 on %4, ratio %5")
                                        .arg(state, field->objectName(),
                                             colours.color(group, QPalette::Text).name(),
                                             colours.color(group, QPalette::Base).name())
                                        .arg(ratio, 0, 'f', 2)));
            }
        }
    }

private slots:
    void initTestCase() {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(darkPalette());
    }
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    // The check runs before and after Calculate, in every mode, and with the panel open, since
    // each of these can give fields another background.
    void fieldsReadableInEveryMode() {
        verifyFieldsReadable("start");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        verifyFieldsReadable("after Calculate");
        // Modes 1, 2 and 3 are visited and then mode 0 again, so returning to the first mode is
        // checked as well; each button's text labels its state.
        for (int mode : {1, 2, 3, 0}) {
            clickRadio(form->RadioGroup1->button(mode));
            verifyFieldsReadable(qPrintable(form->RadioGroup1->button(mode)->text()));
        }
        // With these inputs filled in, SpeedButton2 opens the panel, and panelVisible confirms
        // that the last check covers the window with its panel shown.
        form->loan->setText("100000");
        form->per->setText("360");
        form->rat->setText("10");
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        settle();
        QVERIFY(form->panelVisible());
        verifyFieldsReadable("panel open");
    }

    void hintReadable() {
        const QPalette hint = QToolTip::palette();
        // The hint text must be exactly pure blue and still reach the ratio against the hint
        // background the palette gives; the message names that background.
        QCOMPARE(hint.color(QPalette::ToolTipText), QColor(0, 0, 255));
        QVERIFY2(contrastRatio(hint.color(QPalette::ToolTipText),
                               hint.color(QPalette::ToolTipBase)) >= kReadableContrast,
                 qPrintable(hint.color(QPalette::ToolTipBase).name()));
    }
};

QTEST_MAIN(TestReadability)
#include "tst_readability.moc"
