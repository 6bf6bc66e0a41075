#include "Unit1/NumericKeyFilter.h"

#include "Shared/DecimalSeparator.h"
#include "Shared/Dialogs.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

bool acceptNumericChar(QChar typed, char separator, QChar& accepted) {
    if (typed == QLatin1Char('.') || typed == QLatin1Char(','))
        typed = QLatin1Char(separator);
    const bool ok = (typed >= QLatin1Char('0') && typed <= QLatin1Char('9')) ||
                    typed == QLatin1Char(separator) || typed == QChar(0) ||
                    typed == QLatin1Char('-') || typed == QChar(8);
    if (ok)
        accepted = typed;
    return ok;
}

void NumericKeyFilter::watch(QLineEdit* field) {
    field->installEventFilter(this);
}

bool NumericKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || resending_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Backtab move the focus; keys without a character (arrows, Delete, Home,
    // a lone modifier) edit or move the cursor and are no typed characters at all. X11
    // hands Delete the text DEL (U+007F); it still types nothing.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Delete || key->text().isEmpty())
        return false;
    // A chord with Alt or Meta is a command to the window (a menu, a shortcut), never a
    // typed character: the filter does not judge it and the field does not take it, and
    // it goes on to the widgets around the field as an unhandled key.
    if (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        key->ignore();
        return true;
    }

    const char separator = decimalSeparator();
    QString passed;
    for (QChar typed : key->text()) {
        QChar accepted;
        if (acceptNumericChar(typed, separator, accepted))
            passed += accepted;
        else
            report([&] { dialogs().notice(QStringLiteral("Invalid numeric format : ") + typed); });
    }
    if (passed == key->text())
        return false;
    if (!passed.isEmpty()) {
        // Hand the field the replaced character as a key of its own, so that it keeps
        // its own rules for it (read-only, maximum length, undo).
        QKeyEvent replaced(key->type(), key->key(), key->modifiers(), passed, key->isAutoRepeat());
        resending_ = true;
        QCoreApplication::sendEvent(watched, &replaced);
        resending_ = false;
    }
    return true;
}
