#pragma once

#include "Shared/Progress.h"

#include <QList>
#include <QString>

// Takes the place of the progress box for the lifetime of a test: records each task and
// every step reported, and answers Cancel at the step asked for.
class ProgressRecorder : public Progress {
public:
    ProgressRecorder() { setProgress(this); }
    ~ProgressRecorder() override { setProgress(nullptr); }
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    void begin(QWidget*, const QString& label, int steps) override {
        labels << label;
        this->steps << steps;
        done.clear();
        ++open;
    }
    bool advance(int step) override {
        done << step;
        return cancelAt < 0 || step < cancelAt;
    }
    void end() override { --open; }

    int cancelAt = -1; // the step at which the user presses Cancel; -1: never
    QStringList labels;
    QList<int> steps; // of each task begun
    QList<int> done;  // the steps reported in the last task
    int open = 0;     // tasks begun and not yet ended
};
