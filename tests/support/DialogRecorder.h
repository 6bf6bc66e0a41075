#pragma once

#include "Shared/Dialogs.h"

#include <QStringList>

// Takes the place of the message boxes for the lifetime of a test: every notice and
// every error box is recorded instead of shown.
class DialogRecorder : public Dialogs {
public:
    DialogRecorder() { setDialogs(this); }
    ~DialogRecorder() override { setDialogs(nullptr); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void notice(const QString& text) override { notices << text; }
    void error(const QString& text) override { errors << text; }
    // Records the question and gives `saveAnswer`.
    SaveChoice askToSave(const QString& text) override {
        questions << text;
        return saveAnswer;
    }
    void clear() {
        notices.clear();
        errors.clear();
        questions.clear();
    }

    QStringList notices;
    QStringList errors;
    QStringList questions;
    SaveChoice saveAnswer = SaveChoice::Discard;
};
