#pragma once

#include "core/Cancellation.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

// Runs the window's calculations off the user-interface thread, one at a time.
//
// run() hands the work to a worker thread and returns when it has ended; a calculation
// that lasts longer than kQuietWaitMs has the event loop go on meanwhile, so the window
// paints and answers. The work must touch only its
// own copies of the inputs: the caller applies its results once run() returns, so a
// calculation that ends gives exactly what it always gave.
//
// While a calculation runs, user input that could start another (keys, clicks, the
// wheel, shortcuts, context menus, drops) is ignored in every window: it is dropped,
// not queued. Escape and the status band's Cancel button stop the calculation; a window
// closed meanwhile closes once it is over, and closing the main window also stops it.
// After kSlowAfterMs the progress bar shows that the work goes on (the rate search's
// own steps where it reports them) and the Cancel button appears; both go back when the
// calculation ends. A stopped calculation shows "Calculation cancelled." in the status
// band, and run() throws CalculationStopped, which the application-wide report passes
// over in silence, so that the handler that started it ends without writing anything.
class CalculationRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int kSlowAfterMs = 200;
    // How long run() waits for a calculation before it lets the event loop go on.
    static constexpr int kQuietWaitMs = 100;

    CalculationRunner(QProgressBar* bar, QLabel* status, QPushButton* cancel, QObject* parent);
    ~CalculationRunner() override;

    // Runs `work` on a worker thread under a stop request and rethrows what it threw.
    // A call while a calculation runs is refused with CalculationStopped.
    void run(const std::function<void()>& work);

    bool busy() const { return busy_; }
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSlow();
    void showProgress();
    void endRun();

    QProgressBar* bar_;
    QLabel* status_;
    QPushButton* cancel_;
    QTimer* slowTimer_;
    QTimer* progressTimer_;
    bool busy_ = false;
    bool slowShown_ = false;
    pelmora::StopSource* stop_ = nullptr;
    QList<QPointer<QWidget>> closeAfter_;

    // What the bar showed before the run, put back afterwards.
    int barMinimum_ = 0;
    int barMaximum_ = 0;
    int barValue_ = 0;

    std::atomic<int> progressPosition_{0};
    std::atomic<int> progressMaximum_{0};
    std::atomic<bool> progressReported_{false};
};
