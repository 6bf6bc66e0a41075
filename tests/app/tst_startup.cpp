// The application's identity on the desktop and its icon, on every window.
#include "Unit1/Unit1.h"
#include "Unit2/Unit2.h"
#include "Unit3/Unit3.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <sstream>

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { pelmora::app::setUpApplication(); }

    // `pelmora FILE.pelmora` as a file manager runs it (Exec=pelmora %F).
    void loanFilesAreTakenAndOthersRefused() {
        const QStringList files{QStringLiteral("pelmora"), QStringLiteral("/home/a/Bank A.pelmora"),
                                QStringLiteral("b.PELMORA")};
        QCOMPARE(pelmora::app::loanFileArguments(files), files.mid(1));
        std::ostringstream err;
        QCOMPARE(pelmora::app::refuseLeftoverArguments(files, err), std::nullopt);
        QCOMPARE(err.str(), std::string());
        QCOMPARE(pelmora::app::refuseLeftoverArguments(files + QStringList{QStringLiteral("c.txt")},
                                                       err),
                 std::optional<int>(2));
        QVERIFY2(err.str().starts_with("pelmora: unexpected argument 'c.txt'\n"), err.str().c_str());
    }

    void identity() {
        QCOMPARE(QGuiApplication::applicationName(), QString("Pelmora"));
        QCOMPARE(QGuiApplication::desktopFileName(), QString("org.pelmora.Pelmora"));
        QCOMPARE(pelmora::app::applicationId(), QGuiApplication::desktopFileName());
        // No display name: Qt would append it to every caption.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Pelmora"));
    }

    // The icon is the SVG drawn at each size: the face's rounded corner stays clear,
    // the face is green, the house in its middle white, the coin gold.
    void iconIsTheSvgAtEverySize() {
        const QIcon icon = pelmora::app::applicationIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 32, 48, 256}) {
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            auto at = [&](qreal x, qreal y) { // in the SVG's 128-unit square
                return image.pixelColor(int(x * size / 128), int(y * size / 128));
            };
            QCOMPARE(at(2, 2).alpha(), 0);
            const QColor face = at(16, 110);
            QVERIFY2(face.green() > face.red() + 40 && face.alpha() == 255,
                     qPrintable(QString("face at %1: %2").arg(size).arg(face.name())));
            QCOMPARE(at(42, 64), QColor(Qt::white));
            const QColor coin = at(104, 82);
            QVERIFY2(coin.red() > 200 && coin.green() > 150 && coin.blue() < 120,
                     qPrintable(QString("coin at %1: %2").arg(size).arg(coin.name())));
        }
    }

    // Set once on the application, the icon reaches every window, also one made later.
    void everyWindowShowsTheIcon() {
        const qint64 key = QGuiApplication::windowIcon().cacheKey();
        QVERIFY(!QGuiApplication::windowIcon().isNull());
        TForm1 form1;
        TForm3 form3;
        TForm2 form2(&form1);
        form1.setForms(&form3, &form2);
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        form1.About1->trigger();
        QVERIFY(form2.isVisible());
        auto later = std::make_unique<QWidget>();
        later->show();
        for (QWidget* window :
             std::initializer_list<QWidget*>{&form1, &form2, &form3, later.get()}) {
            QVERIFY(window->isWindow());
            QCOMPARE(window->windowIcon().cacheKey(), key);
        }
        form1.setForms(nullptr, nullptr);
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
