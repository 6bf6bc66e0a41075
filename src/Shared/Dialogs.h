#pragma once

#include "core/Cancellation.h"

#include <QString>

#include <exception>
#include <utility>

// Every message box of the program goes through this seam, so that tests can put a
// recorder in its place and never block on a modal box.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A notice: the text in a modal box with one OK button; the caller goes on after it.
    virtual void notice(const QString& text) = 0;
    // The error box: the message (with the full stop of errorBoxText already added)
    // in a modal box with the error icon.
    virtual void error(const QString& text) = 0;
    // What to do with unsaved changes before they would be lost.
    enum class SaveChoice { Save, Discard, Cancel };
    // The question with Save, Discard and Cancel buttons (Cancel on Escape).
    virtual SaveChoice askToSave(const QString& text) = 0;
};

// The dialogs in force: the message boxes, or whatever setDialogs installed.
Dialogs& dialogs();
// Installs a replacement (not owned); nullptr puts the message boxes back.
void setDialogs(Dialogs* replacement);

// The error box text: the message with a full stop appended when its last character
// sorts above the full stop, so a message ending in a letter or digit reads as a sentence
// while one ending in "." or a space is left alone.
QString errorBoxText(const QString& message);

// The application-wide error report. Every handler runs inside it: an error ends the
// handler at once and is shown here, and the window stays usable. No exception goes on
// into Qt's event loop, which cannot carry one.
template <class Handler> void report(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const pelmora::CalculationStopped&) {
        // A stopped calculation says so in the status band; it is no error.
    } catch (const std::exception& e) {
        dialogs().error(errorBoxText(QString::fromUtf8(e.what())));
    } catch (...) {
        dialogs().error(errorBoxText(QStringLiteral("Unknown error")));
    }
}
