#pragma once

#include <QString>

class QWidget;

// Long work on the window's thread (a report of a thousand pages) shows how far it got
// through this seam and can be cancelled there, so that tests can follow the progress
// and cancel at a chosen step without a box ever being shown.
class Progress {
public:
    virtual ~Progress() = default;
    // A task of `steps` steps begins; `label` says what it is.
    virtual void begin(QWidget* parent, const QString& label, int steps) = 0;
    // `done` steps are done. False when the user asked to cancel; the task then stops.
    virtual bool advance(int done) = 0;
    // The task ended: finished, failed or cancelled.
    virtual void end() = 0;
};

// The progress in force: a progress box with a Cancel button, or whatever setProgress
// installed.
Progress& progress();
// Installs a replacement (not owned); nullptr puts the progress box back.
void setProgress(Progress* replacement);

// Begins a task on progress() and ends it when it goes out of scope, whichever way.
class ProgressTask {
public:
    ProgressTask(QWidget* parent, const QString& label, int steps) {
        progress().begin(parent, label, steps);
    }
    ~ProgressTask() { progress().end(); }
    ProgressTask(const ProgressTask&) = delete;
    ProgressTask& operator=(const ProgressTask&) = delete;
    bool advance(int done) { return progress().advance(done); }
};
