#include "Shared/Progress.h"

#include <QProgressDialog>

#include <memory>

namespace {

// Qt's progress box, shown only when the task takes longer than a moment. It is
// application-modal: while the report is painted on this thread, the events it lets
// through must not reach a window that could change or close what is being painted.
class ProgressBox : public Progress {
public:
    void begin(QWidget* parent, const QString& label, int steps) override {
        box_ = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, steps, parent);
        box_->setWindowTitle(QStringLiteral("Pelmora"));
        box_->setWindowModality(Qt::ApplicationModal);
        box_->setMinimumDuration(500);
        box_->setAutoClose(false);
        box_->setAutoReset(false);
        box_->setValue(0);
    }
    // setValue lets the box's events through (it is modal), so Cancel is seen.
    bool advance(int done) override {
        if (!box_)
            return true;
        box_->setValue(done);
        return !box_->wasCanceled();
    }
    void end() override { box_.reset(); }

private:
    std::unique_ptr<QProgressDialog> box_;
};

ProgressBox progressBox;
Progress* current = &progressBox;

} // namespace

Progress& progress() {
    return *current;
}

void setProgress(Progress* replacement) {
    current = replacement ? replacement : &progressBox;
}
