#include "Shared/DateTyping.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class DateTyping : public QObject {
public:
    explicit DateTyping(QDateTimeEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_ || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const QString text = key->text();
        const bool typed = !text.isEmpty() && text.front().isPrint() &&
                           !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        const int section = edit_->currentSectionIndex();
        const bool movedOn = lastDigitSection_ >= 0 && section > lastDigitSection_;
        lastDigitSection_ = -1;
        if (!typed)
            return false;
        const QLineEdit* line = edit_->findChild<QLineEdit*>();
        if (line && line->hasSelectedText() && line->selectedText() == line->text() &&
            edit_->sectionCount() > 0) {
            // All of it selected: the key starts the first section, as it would start the
            // text of a plain field.
            edit_->setCurrentSectionIndex(0);
            edit_->setSelectedSection(edit_->sectionAt(0));
        } else if (movedOn && !text.front().isDigit()) {
            return true; // the separator of a section the field has already left
        }
        if (text.front().isDigit())
            lastDigitSection_ = edit_->currentSectionIndex();
        return false;
    }

private:
    QDateTimeEdit* edit_;
    int lastDigitSection_ = -1; // the section the last key, a digit, was typed into
};

} // namespace

void takeTypedDates(QDateTimeEdit* edit) {
    edit->installEventFilter(new DateTyping(edit));
}
