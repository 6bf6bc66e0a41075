#pragma once

#include "Unit1/Unit1.h"
#include "support/Calculations.h"
#include "support/DialogRecorder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>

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

// A fresh main window for every test function, shown and exposed, with the message
// boxes recorded. Test classes derive from it and call openForm() in init() and
// closeForm() in cleanup().
class Form1Test : public QObject {
protected:
    void openForm() {
        QLocale::setDefault(QLocale::c());
        boxes = std::make_unique<DialogRecorder>();
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void closeForm() {
        form.reset();
        boxes.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Waits until the calculation a click or a key started, and what follows it, is over.
    void settle() { QVERIFY2(waitForCalculations(*form), "the calculation did not end"); }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<DialogRecorder> boxes;
};
