// The error report, the About window, the calculator and help commands, and the hint
// window.
#include "TestSupport.h"

#include "Shared/Dialogs.h"
#include "Unit1/HintConFont.h"
#include "Unit1/RadioGroup.h"
#include "Unit1/ShellCommands.h"
#include "Unit1/Unit1.h"
#include "Unit2/Unit2.h"
#include "Unit3/Unit3.h"
#include "core/CalcError.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <memory>

// A shell script standing in for a desktop program: `body` runs with the arguments.
void writeScript(const QString& path, const QString& body) {
    // The file is truncated on open, so writing a script again at the same path replaces its body,
    // as the calculator and help tests do when they switch a script to "exit 3". The "#!/bin/sh"
    // first line lets the system run the file directly once it is found on PATH.
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    script.close();
    // setPermissions replaces every permission bit, leaving only owner read, write and execute.
    // Without ExeOwner the file would not be runnable when the program looks it up on PATH.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The whole text of a file, or an empty text when it cannot be read.
QString fileText(const QString& path) {
    QFile file(path);
    // A marker file that no script has written yet reads as an empty string, so QTRY_COMPARE keeps
    // polling until the first started script appends its line.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Tests that start outside programs point PATH at a temporary folder of shell scripts. Each script
// appends a line to a marker file, and the test reads that file back to see which program ran and
// with what arguments.
class TestCommands : public Form1Test {
    Q_OBJECT

    static void activate(QWidget* window) {
        // Focus checks and function keys need the window to be the active one, so the helper waits
        // until the window system reports it active before the caller goes on.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    // Qt Test calls init before and cleanup after every test function, so each test starts from a
    // newly opened main window and a fresh record of shown boxes.
    void init() { openForm(); }
    void cleanup() { closeForm(); }

    // The rows pin down when a full stop is added: only when the last character sorts above the
    // full stop. '/' (0x2F) is above '.' (0x2E) and gets one, while '-' (0x2D) and a space do not.
    // A text already ending in '.' and the empty text stay as they are.
    void errorBoxText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Invalid floating point operation"
                                << "Invalid floating point operation.";
        QTest::newRow("digit") << "Error 42"
                               << "Error 42.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("minus sorts below") << "ends in -"
                                           << "ends in -";
        QTest::newRow("space sorts below") << "ends in space "
                                           << "ends in space ";
        QTest::newRow("slash sorts above") << "a/"
                                           << "a/.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorBoxText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The leading :: reaches the free function, which this slot of the same name would
        // otherwise hide.
        QCOMPARE(::errorBoxText(message), shown);
    }

    void errorReportKeepsTheWindowUsable() {
        // "12-" fails to convert, so the payment field must stay empty after the error box.
        retype(form->loan, "12-");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(boxes->errors, QStringList{"'12-' is not a valid floating point value."});
        QCOMPARE(form->pmt->text(), QString());
        // A zero rate makes the calculation fail with a different message than a conversion
        // failure.
        retype(form->rat, "0");
        retype(form->loan, "100000");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(boxes->errors.last(), QString("Invalid floating point operation."));
        retype(form->rat, "10");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        // With rate 10 and one monthly period, 100000 × (1 + 0.10 / 12) gives 100833.33. This
        // shows that the earlier failures left the window able to calculate.
        QCOMPARE(form->pmt->text(), QString("100833.33"));
        // The successful run adds nothing to the two recorded errors.
        QCOMPARE(boxes->errors.size(), 2);

        // Texts written before an error stay: the annual taxes fail after the payment
        // and the totals are written.
        clickRadio(form->RadioGroup4->button(0));
        // Emptying the annual taxes makes their conversion fail after the payment is computed.
        // With per 360, the payment is 877.57, and 877.57 × 360 = 315925.20 is written to tap
        // before the failure.
        retype(form->Edit1, "");
        retype(form->per, "360");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(boxes->errors.last(), QString("'' is not a valid floating point value."));
        QCOMPARE(form->pmt->text(), QString("877.57"));
        QCOMPARE(form->tap->text(), QString("315925.20"));
        QCOMPARE(form->tot->text(), QString("877.57"));

        // Anything else thrown by a handler is reported the same way.
        report([] { throw std::runtime_error("No default printer"); });
        QCOMPARE(boxes->errors.last(), QString("No default printer."));
    }

    void aboutIsOneModelessWindow() {
        TForm2 about(form.get());
        // Passing the local about window lets About1 show it. The forms are cleared again at the
        // end, before the local window is destroyed.
        form->setForms(nullptr, &about);
        form->About1->trigger();
        QVERIFY(about.isVisible());
        QCOMPARE(about.windowTitle(), QString("About"));
        QCOMPARE(about.size(), QSize(367, 216));
        // Without a close button or a system menu, the window can be dismissed only through
        // SpeedButton1.
        QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(about.windowFlags() & Qt::WindowSystemMenuHint));
        // No active modal widget means the window was shown modelessly, so the main window keeps
        // taking input.
        QVERIFY(!QApplication::activeModalWidget());
        form->About1->trigger();
        // A second trigger shows the same window again instead of creating another child window.
        QCOMPARE(form->findChildren<TForm2*>().size(), 1);
        // The main window stays usable meanwhile.
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        settle();
        QCOMPARE(form->pmt->text(), QString("100833.33"));
        QTest::mouseClick(about.SpeedButton1, Qt::LeftButton);
        QVERIFY(about.isHidden());
        form->About1->trigger();
        QVERIFY(about.isVisible());
        form->setForms(nullptr, nullptr);
    }

    void calculatorStartsTheFirstInstalled() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath("started");
        // Two candidates installed: the earlier in the list wins.
        for (const char* name : {"xcalc", "galculator"})
            writeScript(dir.filePath(name),
                        QStringLiteral("echo \"%1 $#\" >> '%2'").arg(name, marker));
        const QByteArray path = qgetenv("PATH");
        // With PATH holding only the temporary folder, the scripts written above are the only
        // programs that can be found.
        qputenv("PATH", dir.path().toLocal8Bit());
        // Both scripts exist, yet the one named galculator is returned, because it comes before
        // xcalc in the searched order that the notice below lists.
        QCOMPARE(shell::installedCalculator(), dir.filePath("galculator"));

        QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
        form->Graphic1->trigger();
        // The script writes $#, so "galculator 0" on two lines means the button and the menu item
        // each started it once with no arguments.
        QTRY_COMPARE(fileText(marker), QString("galculator 0\ngalculator 0\n"));
        QTest::qWait(100); // both have ended by now; an ending with status 0 says nothing
        QCOMPARE(boxes->notices, QStringList());

        // One that fails is named in a notice.
        writeScript(dir.filePath("galculator"), "exit 3");
        QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
        // The status becomes known only after the process ends, so the notice is awaited rather
        // than checked at once.
        QTRY_COMPARE(boxes->notices, QStringList{"The calculator " + dir.filePath("galculator") +
                                                 " ended with status 3."});
        boxes->clear();

        // No calculator at all: the notice names every one looked for.
        qputenv("PATH", QByteArray("/nonexistent"));
        QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
        // PATH is restored before the comparisons, so a failing QCOMPARE cannot leave the search
        // path changed for later tests.
        qputenv("PATH", path);
        QCOMPARE(boxes->notices,
                 QStringList{"No desktop calculator is installed. Pelmora looks for "
                             "gnome-calculator, kcalc, galculator, qalculate-gtk, mate-calc "
                             "and xcalc on the program search path."});
        // The missing calculator is reported as a notice and never as an error box.
        QVERIFY(boxes->errors.isEmpty());
    }

    // The help page is looked for beside the program (the build tree) and then in the
    // installed layout's data folder, and handed to xdg-open as one argument.
    void helpOpensThePageWithXdgOpen() {
        const QString programDir = QCoreApplication::applicationDirPath();
        const QString beside = programDir + "/pelmora help.html";
        const QString installed =
            QDir::cleanPath(programDir + "/../share/pelmora/pelmora help.html");
        QCOMPARE(shell::helpFileCandidates(), (QStringList{beside, installed}));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath("opened");
        const QString opener = dir.filePath("xdg-open");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir.path().toLocal8Bit());
        // The guard restores PATH and removes the page on every exit from this test, including an
        // early return from a failed QCOMPARE or QVERIFY.
        auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            QFile::remove(beside);
        });

        // No page anywhere: the notice names both places, and nothing is started.
        writeScript(opener, QStringLiteral("echo \"$# $1\" >> '%1'").arg(marker));
        QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
        QCOMPARE(boxes->notices, QStringList{"The help page was not found. Pelmora looked for "
                                             "it here:\n" +
                                             beside + "\n" + installed});
        boxes->clear();

        // Creating the file beside the program makes the first candidate exist; the file is left
        // empty.
        QFile page(beside);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
        form->Help2->trigger();
        // "1 " before each path shows one argument each time, from the button and from the Help2
        // menu item.
        QTRY_COMPARE(fileText(marker), "1 " + beside + "\n1 " + beside + "\n"); // space included
        QTest::qWait(100);
        QCOMPARE(boxes->notices, QStringList());

        // xdg-open finds no viewer for HTML (its status 3): said, naming the page.
        writeScript(opener, "exit 3");
        QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
        QTRY_COMPARE(boxes->notices,
                     QStringList{"The help page could not be opened (xdg-open ended with status "
                                 "3):\n" +
                                 beside + "\nOpen it in a web browser instead."});
        boxes->clear();

        // No xdg-open at all.
        QFile::remove(opener);
        QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
        QTRY_COMPARE(boxes->notices,
                     QStringList{"The help page could not be opened (xdg-open could not be "
                                 "started):\n" +
                                 beside + "\nOpen it in a web browser instead."});
    }

    // Commands with a standard freedesktop name show the theme's icon; the others,
    // the table toggle among them, keep their own pictures, and with no such theme
    // every command shows its drawn picture.
    void themeIconsWithDrawnFallback() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A minimal icon theme is built in the temporary folder: one fixed 16-pixel directory of
        // actions, declared in index.theme.
        QDir(dir.path()).mkpath("pelmoratest/16x16/actions");
        QFile index(dir.filePath("pelmoratest/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=pelmoratest\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        const QStringList standard = {"document-print", "accessories-calculator", "help-contents",
                                      "help-about", "application-exit"};
        // Every theme icon is solid magenta, so an icon taken from the theme can be told apart by
        // its middle pixel.
        QImage magenta(16, 16, QImage::Format_ARGB32);
        magenta.fill(Qt::magenta);
        for (const QString& name : standard)
            QVERIFY(magenta.save(dir.filePath("pelmoratest/16x16/actions/" + name + ".png")));

        // The theme search path and theme name are process-wide, so they are saved and put back by
        // the guard even if a check fails.
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QString themeName = QIcon::themeName();
        auto restore = qScopeGuard([&] {
            QIcon::setThemeSearchPaths(searchPaths);
            QIcon::setThemeName(themeName);
        });
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName("pelmoratest");

        // A new TForm1 is built after the theme is set instead of reusing form, so its icons are
        // chosen under the test theme.
        TForm1 themed;
        const std::vector<std::pair<QIcon, QString>> shown = {
            {themed.SpeedButton1->icon(), "document-print"},
            {themed.Print1->icon(), "document-print"},
            {themed.SpeedButton4->icon(), "accessories-calculator"},
            {themed.Graphic1->icon(), "accessories-calculator"},
            {themed.SpeedButton5->icon(), "help-contents"},
            {themed.Help2->icon(), "help-contents"},
            {themed.About1->icon(), "help-about"},
            {themed.Exit1->icon(), "application-exit"},
            {themed.SpeedButton2->icon(), ""}, // the table toggle
            {themed.SpeedButton3->icon(), ""},
            {themed.MultipleResult1->icon(), ""},
            {themed.Calculate1->icon(), ""},
            {themed.Summary1->icon(), ""},
        };
        for (const auto& [icon, name] : shown) {
            // QIcon::name() gives the theme name for an icon loaded from a theme and is empty for
            // other icons. Each expected name must therefore match, and the empty ones mark the
            // drawn pictures.
            QCOMPARE(icon.name(), name);
            const QColor middle = icon.pixmap(16).toImage().pixelColor(8, 8);
            // The middle pixel is magenta exactly when the icon came from the test theme.
            QCOMPARE(middle == QColor(Qt::magenta), !name.isEmpty());
        }

        // A theme without these names, and no theme at all, give the drawn pictures.
        for (const QString& theme : {QString("hicolor"), QString()}) {
            // With the search path still limited to the temporary folder, neither "hicolor" nor an
            // empty theme name finds the five names.
            QIcon::setThemeName(theme);
            TForm1 plain;
            for (QAction* action :
                 {plain.Print1, plain.Graphic1, plain.Help2, plain.About1, plain.Exit1}) {
                QVERIFY2(action->icon().name().isEmpty(), qPrintable(action->text()));
                // The fallback must still draw something at 16 pixels.
                QVERIFY(!action->icon().pixmap(16).isNull());
            }
        }
    }

    void exitEndsTheEventLoop() {
        QEventLoop loop;
        bool timedOut = false;
        // Exit1 is triggered only once the local loop is running. The 2000 ms timer ends the loop
        // otherwise and marks the timeout, so the test fails instead of hanging if Exit1 does not
        // end the loop.
        QTimer::singleShot(0, form->Exit1, &QAction::trigger);
        QTimer::singleShot(2000, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        loop.exec();
        QVERIFY(!timedOut);
        QVERIFY(boxes->notices.isEmpty());
    }

    // Enter presses the focused button as Space does; in a field it presses nothing.
    void enterPressesTheFocusedButton() {
        TForm3 summary;
        TForm2 about(form.get());
        form->setForms(&summary, &about);
        activate(form.get());

        form->BitBtn1->setFocus();
        QTest::keyClick(form->BitBtn1, Qt::Key_Return);
        settle();
        QCOMPARE(form->pmt->text(), QString("100833.33"));

        form->pmt->clear();
        form->BitBtn2->setFocus();
        // Key_Enter is the keypad key; it presses the focused button just as Return does.
        QTest::keyClick(form->BitBtn2, Qt::Key_Enter);
        settle();
        QCOMPARE(form->pmt->text(), QString("100833.33"));
        QVERIFY(summary.isVisible());
        // The summary shows the loan value of 100000 from the main window.
        QCOMPARE(summary.Edit1->text(), QString("100000"));
        // "Close Summary" holds the focus when the summary opens.
        activate(&summary);
        // Focus moves only after the summary becomes active, so the check polls.
        QTRY_COMPARE(QApplication::focusWidget(), summary.BitBtn1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(summary.isHidden());

        form->About1->trigger();
        activate(&about);
        QTRY_COMPARE(QApplication::focusWidget(), about.SpeedButton1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(about.isHidden());

        form->pmt->clear();
        // Return in a text field must not run Calculate, so pmt stays empty and no error box
        // appears.
        QTest::keyClick(form->per, Qt::Key_Return);
        QCOMPARE(form->pmt->text(), QString());
        QVERIFY(boxes->errors.isEmpty());
        form->setForms(nullptr, nullptr);
    }

    // F1 opens the help page; F10 opens the menu bar's first menu. The menus keep their
    // captions: no accelerator letters.
    void helpAndMenuKeys() {
        activate(form.get());
        // A stand-in xdg-open records the page it is given.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marker = dir.filePath("opened");
        writeScript(dir.filePath("xdg-open"), QStringLiteral("echo \"$1\" >> '%1'").arg(marker));
        // The first candidate is the page beside the program, the one F1 should find.
        const QString page = shell::helpFileCandidates().first();
        QFile pageFile(page);
        QVERIFY(pageFile.open(QIODevice::WriteOnly));
        pageFile.close();
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir.path().toLocal8Bit());
        auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            QFile::remove(page);
        });
        QTest::keyClick(form->loan, Qt::Key_F1);
        QTRY_COMPARE(fileText(marker), page + "\n");

        QTest::keyClick(form->loan, Qt::Key_F10);
        // F10 opens the first menu, file1, and makes its menu action the bar's active one.
        QTRY_VERIFY(form->file1->isVisible());
        QCOMPARE(form->menuBar()->activeAction(), form->file1->menuAction());
        // Escape closes the menu again, so the window returns to normal input for the checks that
        // follow.
        QTest::keyClick(form->file1, Qt::Key_Escape);
        QTRY_VERIFY(!form->file1->isVisible());
        QVERIFY(boxes->notices.isEmpty());

        QStringList titles;
        for (QAction* menu : form->menuBar()->actions()) {
            titles << menu->text();
            for (QAction* item : menu->menu()->actions())
                QVERIFY2(!item->text().contains('&'), qPrintable(item->text()));
        }
        QCOMPARE(titles, (QStringList{"File", "View", "Help"}));
    }

    void hintWindow() {
        // The style hint sets how many milliseconds pass before a hint appears, here 10.
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 10);
        const QFont font = QToolTip::font();
        QCOMPARE(font.family(), QString("Arial Narrow"));
        QCOMPARE(font.pointSize(), 10);
        QVERIFY(font.bold());
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText), QColor(0, 0, 255));

        // A hint shows soon after the pointer comes to rest, in that font.
        QTest::mouseMove(form->BitBtn1);
        // The 600 ms timeout is shorter than the platform's 700 ms wait, so the check passes only
        // if the shorter delay is in effect.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 600); // the platform waits 700
        QCOMPARE(QToolTip::text(), QString("Click to calculate"));
        QWidget* tip = nullptr;
        // The hint window's class is not public, so it is found among the top-level widgets by
        // class name, and the visible one is kept.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        QVERIFY(tip);
        QVERIFY(tip->font().bold());
        QCOMPARE(tip->font().pointSize(), 10);
        QCOMPARE(tip->palette().color(QPalette::ToolTipText), QColor(0, 0, 255));

        // An item of a radio group shows the group's hint.
        QToolTip::hideText();
        // Hovering over the third button of the group shows the group's hint, not a hint of the
        // button's own.
        QTest::mouseMove(form->RadioGroup1->button(2));
        QTRY_COMPARE(QToolTip::text(), QString("Select variable that you want to calculate"));
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
