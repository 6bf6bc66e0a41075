#pragma once

#include "core/Cancellation.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

// Runs the window's calculations off the user-interface thread, one at a time.
//
// run() hands the work to a worker thread and returns at once; the event loop goes on,
// so the window paints and every other window and box answers. When the worker has
// ended, `finish` runs on this thread from a queued call, inside the application-wide
// report, and applies the results. The work must touch only its own copies of the
// inputs, so that a calculation that ends gives exactly what it always gave.
//
// While a calculation runs, the window's own input that could start another (keys,
// clicks, the wheel, shortcuts, context menus, drops) is dropped, not queued: an event
// filter sits on the window's widgets for the run, never on the application, so a
// message box or another window that opens meanwhile takes its input as always. Escape
// and the status band's Cancel button stop the calculation; closing the window stops it
// too, and the window closes once it is over. After kSlowAfterMs the progress bar shows
// that the work goes on (the rate search's own steps where it reports them) and the
// Cancel button appears. A stopped calculation shows "Calculation cancelled." in the
// status band and runs no `finish`. Whichever way a run ends (results, an error, a stop,
// the window closing, a worker that could not start), the window takes input again and
// the bar and Cancel are back as they were.
class CalculationRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int kSlowAfterMs = 200;

    CalculationRunner(QProgressBar* bar, QLabel* status, QPushButton* cancel, QObject* parent);
    // A calculation still running is stopped and waited for; its `finish` never runs.
    ~CalculationRunner() override;

    // Starts `work` on a worker thread under a stop request; `finish` follows on this
    // thread once the work has returned. An error thrown by the work is shown through
    // the application-wide report instead of `finish`. A call while a calculation runs
    // is refused with CalculationStopped; a worker thread that cannot be started throws
    // a std::runtime_error naming the system's reason, and leaves the window as it was.
    void run(std::function<void()> work, std::function<void()> finish);

    bool busy() const { return run_ != nullptr; }
    // How long a calculation runs before the bar and Cancel show (kSlowAfterMs).
    void setSlowAfter(int milliseconds);
    // Stops the running calculation, if any; it ends at its next poll.
    void cancel();

    // The rate search's progress, from the worker thread: shown while the bar is up.
    void reportProgress(int position, int maximum);

    static QString cancelledText() { return QStringLiteral("Calculation cancelled."); }

signals:
    // The running calculation has passed kSlowAfterMs: the bar and Cancel show.
    void slow();
    // A run has ended and its `finish`, if any, has returned.
    void ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Run;

    void blockInput();
    void unblockInput();
    void end(const std::shared_ptr<Run>& run);
    void showSlow();
    void showProgress();

    QProgressBar* bar_;
    QLabel* status_;
    QPushButton* cancel_;
    QTimer* slowTimer_;
    QTimer* progressTimer_;
    std::shared_ptr<Run> run_; // the calculation under way, if any
    bool slowShown_ = false;
    bool closeAfter_ = false;
    QPointer<QWidget> window_;          // the window whose input is held back
    QList<QPointer<QWidget>> filtered_; // its widgets the filter sits on

    // What the bar showed before the run, put back afterwards.
    int barMinimum_ = 0;
    int barMaximum_ = 0;
    int barValue_ = 0;

    std::atomic<int> progressPosition_{0};
    std::atomic<int> progressMaximum_{0};
    std::atomic<bool> progressReported_{false};
};
