#include "Unit1/CalculationRunner.h"

#include "Shared/Dialogs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

// One calculation: what it does, what follows it, its stop request and its worker. The
// runner owns it until the worker has been joined, so the worker may use it freely.
struct CalculationRunner::Run {
    std::function<void()> work;
    std::function<void()> finish;
    pelmora::StopSource stop;
    std::exception_ptr failure;
    std::thread worker;
};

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
    if (!run_)
        return;
    // The window is going away: nobody is left to take the results.
    run_->stop.requestStop();
    run_->worker.join();
    unblockInput();
}

void CalculationRunner::setSlowAfter(int milliseconds) {
    slowTimer_->setInterval(milliseconds);
}

void CalculationRunner::cancel() {
    if (run_)
        run_->stop.requestStop();
}

void CalculationRunner::reportProgress(int position, int maximum) {
    progressPosition_.store(position, std::memory_order_relaxed);
    progressMaximum_.store(maximum, std::memory_order_relaxed);
    progressReported_.store(true, std::memory_order_relaxed);
}

void CalculationRunner::run(std::function<void()> work, std::function<void()> finish) {
    if (run_)
        throw pelmora::CalculationStopped(); // one calculation at a time: this one is ignored

    auto job = std::make_shared<Run>();
    job->work = std::move(work);
    job->finish = std::move(finish);
    progressReported_ = false;
    // The worker is started before anything of the window changes, so a thread the
    // system refuses (a process limit, no memory) leaves the window exactly as it was.
    try {
        Run* const raw = job.get();
        job->worker = std::thread([this, raw] {
            {
                const pelmora::StopScope scope(raw->stop);
                try {
                    raw->work();
                } catch (...) {
                    raw->failure = std::current_exception();
                }
            }
            // The results are taken on the window's thread once the event loop gets
            // there; a runner destroyed meanwhile drops the call with its other events.
            QMetaObject::invokeMethod(
                this,
                [this, raw] {
                    if (run_ && run_.get() == raw)
                        end(run_);
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error& error) {
        throw std::runtime_error("The calculation could not start: " + error.code().message());
    }

    run_ = std::move(job);
    slowShown_ = false;
    closeAfter_ = false;
    status_->clear();
    blockInput();
    if (slowTimer_->interval() == 0)
        showSlow();
    else
        slowTimer_->start();
}

void CalculationRunner::end(const std::shared_ptr<Run>& run) {
    const std::shared_ptr<Run> ended = run; // run_ is let go below
    ended->worker.join();
    run_.reset();
    slowTimer_->stop();
    progressTimer_->stop();
    unblockInput();
    if (slowShown_) {
        cancel_->hide();
        bar_->setRange(barMinimum_, barMaximum_);
        bar_->setValue(barValue_);
        slowShown_ = false;
    }
    const bool closing = std::exchange(closeAfter_, false);

    bool stopped = closing; // a window closed meanwhile takes no results
    if (ended->failure) {
        try {
            std::rethrow_exception(ended->failure);
        } catch (const pelmora::CalculationStopped&) {
            stopped = true;
        } catch (...) {
            report([&] { std::rethrow_exception(ended->failure); });
        }
    } else if (!stopped && ended->finish) {
        report(ended->finish);
    }
    if (stopped)
        status_->setText(cancelledText());
    if (closing && window_)
        QTimer::singleShot(0, window_.data(), &QWidget::close);
    emit this->ended();
}

// The filter sits on the window, on each of its widgets and on its own popups (menus,
// the lists' drop-downs), but not on a dialog or another window that has it as parent.
void CalculationRunner::blockInput() {
    window_ = cancel_->window();
    const QList<QWidget*> widgets = window_->findChildren<QWidget*>();
    filtered_.clear();
    filtered_.reserve(widgets.size() + 1);
    filtered_.append(window_);
    for (QWidget* widget : widgets) {
        QWidget* const owner = widget->window();
        const bool ownPopup = owner->windowType() == Qt::Popup && owner->parentWidget() &&
                              owner->parentWidget()->window() == window_;
        if (owner == window_ || ownPopup)
            filtered_.append(widget);
    }
    for (const QPointer<QWidget>& widget : std::as_const(filtered_))
        widget->installEventFilter(this);
}

void CalculationRunner::unblockInput() {
    for (const QPointer<QWidget>& widget : std::exchange(filtered_, {}))
        if (widget)
            widget->removeEventFilter(this);
}

void CalculationRunner::showSlow() {
    if (!run_)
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
    case QEvent::ShortcutOverride:
        // Claimed by the widget, so that no shortcut of the window (a menu's, F1, F10)
        // fires; the key then goes to the widget and is dropped there.
        event->accept();
        return true;
    case QEvent::KeyPress:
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
        return watched != cancel_; // the Cancel button alone takes them
    case QEvent::Close:
        if (watched != window_)
            return false; // a popup of the window closes as it always does
        // Closing the window stops the calculation; the window closes once it is over.
        closeAfter_ = true;
        cancel();
        event->ignore();
        return true;
    default:
        return false;
    }
}
