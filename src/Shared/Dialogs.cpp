/*
 * Every message box of the program goes through the Dialogs pointer `current`. dialogs() returns
 * whatever setDialogs installed, or else the built-in QMessageBox version, whose boxes are modal
 * over the active window.
 */
#include "Shared/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {

const QString kCaption = QStringLiteral("Pelmora");

class MessageBoxes : public Dialogs {
public:
    void notice(const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, kCaption, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
    void error(const QString& text) override {
        QMessageBox box(QMessageBox::Critical, kCaption, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
    SaveChoice askToSave(const QString& text) override {
        QMessageBox box(QMessageBox::Warning, kCaption, text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        // Any result other than Save or Discard, such as Escape, counts as Cancel.
        switch (box.exec()) {
        case QMessageBox::Save:
            return SaveChoice::Save;
        case QMessageBox::Discard:
            return SaveChoice::Discard;
        default:
            return SaveChoice::Cancel;
        }
    }
};

MessageBoxes messageBoxes;
Dialogs* current = &messageBoxes;

} // namespace

Dialogs& dialogs() {
    return *current;
}

void setDialogs(Dialogs* replacement) {
    // nullptr puts the built-in boxes back, so current is never null.
    current = replacement ? replacement : &messageBoxes;
}

QString errorBoxText(const QString& message) {
    // Compares UTF-16 code units: letters and digits sort above '.', so "Disk full" gets one,
    // while '.' (0x2E), space and '!' do not.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
