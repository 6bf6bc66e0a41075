#pragma once

#include "Unit1/Dialogs.h"

#include <QStringList>

// Records every notice and error box instead of showing it, for as long as it lives.
class DialogRecorder : public Dialogs {
public:
    DialogRecorder() { setDialogs(this); }
    ~DialogRecorder() override { setDialogs(nullptr); }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void notice(const QString& text) override { notices << text; }
    void error(const QString& text) override { errors << text; }

    QStringList notices;
    QStringList errors;
};
