#include "Unit1/CalculationRunner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <thread>
#include <utility>

CalculationRunner::CalculationRunner(QProgressBar* bar, QLabel* status, QPushButton* cancel,
                                     QObject* parent)
    : QObject(parent), bar_(bar), status_(status), cancel_(cancel), slowTimer_(new QTimer(this)),
      progressTimer_(new QTimer(this)) {
    slowTimer_->setSingleShot(true);
    slowTimer_->setInterval(kSlowAfterMs);
    connect(slowTimer_, &QTimer::timeout, this, &CalculationRunner::showSlow);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &CalculationRunner::showProgress);
    connect(cancel_, &QPushButton::clicked, this, &CalculationRunner::cancel);
    cancel_->hide();
}

CalculationRunner::~CalculationRunner() {
    // run() waits for its worker before it returns, so none is left to stop here.
    if (busy_)
        qApp->removeEventFilter(this);
}

void CalculationRunner::setSlowAfter(int milliseconds) {
    slowTimer_->setInterval(milliseconds);
}

void CalculationRunner::cancel() {
    if (stop_)
        stop_->requestStop();
}

void CalculationRunner::reportProgress(int position, int maximum) {
    progressPosition_.store(position, std::memory_order_relaxed);
    progressMaximum_.store(maximum, std::memory_order_relaxed);
    progressReported_.store(true, std::memory_order_relaxed);
}

void CalculationRunner::run(const std::function<void()>& work) {
    if (busy_)
        throw pelmora::CalculationStopped(); // one calculation at a time: this one is ignored

    busy_ = true;
    slowShown_ = false;
    progressReported_ = false;
    status_->clear();
    pelmora::StopSource stop;
    stop_ = &stop;
    qApp->installEventFilter(this);
    if (slowTimer_->interval() == 0)
        showSlow();
    else
        slowTimer_->start();

    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    std::thread worker([&] {
        {
            const pelmora::StopScope scope(stop);
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        {
            const std::lock_guard<std::mutex> lock(doneMutex);
            done.store(true, std::memory_order_release);
        }
        doneSignal.notify_all();
        // Wakes the loop below, which may be waiting for events.
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    });
    // Most calculations end within a blink: wait for those without running the event
    // loop, so that they run exactly as they always did, with no other event handled
    // in the middle of the handler that started them. Only a longer one lets the loop go on.
    {
        std::unique_lock<std::mutex> lock(doneMutex);
        doneSignal.wait_for(lock, std::chrono::milliseconds(kQuietWaitMs),
                            [&] { return done.load(std::memory_order_acquire); });
    }
    while (!done.load(std::memory_order_acquire))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    worker.join();
    endRun();

    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const pelmora::CalculationStopped&) {
        status_->setText(cancelledText());
        throw;
    }
}

void CalculationRunner::endRun() {
    slowTimer_->stop();
    progressTimer_->stop();
    qApp->removeEventFilter(this);
    if (slowShown_) {
        cancel_->hide();
        bar_->setRange(barMinimum_, barMaximum_);
        bar_->setValue(barValue_);
    }
    stop_ = nullptr;
    busy_ = false;
    for (const QPointer<QWidget>& window : std::exchange(closeAfter_, {}))
        if (window)
            QTimer::singleShot(0, window.data(), &QWidget::close);
}

void CalculationRunner::showSlow() {
    if (!busy_)
        return;
    slowShown_ = true;
    barMinimum_ = bar_->minimum();
    barMaximum_ = bar_->maximum();
    barValue_ = bar_->value();
    cancel_->show();
    showProgress();
    progressTimer_->start();
    emit slow();
}

void CalculationRunner::showProgress() {
    if (!progressReported_.load(std::memory_order_relaxed)) {
        bar_->setRange(0, 0); // a bar that moves without a measure: working
        return;
    }
    const int maximum = std::max(progressMaximum_.load(std::memory_order_relaxed), 0);
    bar_->setRange(0, maximum);
    bar_->setValue(std::clamp(progressPosition_.load(std::memory_order_relaxed), 0, maximum));
}

bool CalculationRunner::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut:
        return true; // a menu shortcut would start a command
    case QEvent::ShortcutOverride:
        event->accept(); // the key goes to the widget (and is dropped there), not to a shortcut
        return true;
    case QEvent::KeyPress:
        if (!watched->isWidgetType())
            return false; // the window hands it to its focus widget, where it is judged
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            cancel();
        return true;
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Windows pass these on to their widgets; the Cancel button alone takes them.
        return watched->isWidgetType() && watched != cancel_;
    case QEvent::Close:
        // Only the windows a user closes: popups, tooltips and hints close as they always do.
        if (watched->isWidgetType() &&
            (static_cast<QWidget*>(watched)->windowType() == Qt::Window ||
             static_cast<QWidget*>(watched)->windowType() == Qt::Dialog)) {
            // Closed once the calculation is over; closing the main window also stops it.
            auto* window = static_cast<QWidget*>(watched);
            if (!closeAfter_.contains(window))
                closeAfter_.append(window);
            if (window == cancel_->window())
                cancel();
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
