#pragma once

#include "Unit1/Dialogs.h"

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
    void clear() {
        notices.clear();
        errors.clear();
    }

    QStringList notices;
    QStringList errors;
};

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Replaces a field's text the way a user does: select all, then type. Backspace empties
// the field when `text` is empty.
inline void retype(QLineEdit* field, const QString& text) {
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Picks an item of a drop-down list with the mouse: open the list, click the item.
inline void pickItem(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!view->isVisible());
}

// Clicks a radio button on its indicator: the button's clickable area is the indicator
// and its caption, not the whole width the layout gives it.
inline void clickRadio(QAbstractButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}
