#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The summary window: thirteen labelled figures of the last calculation, or of one
// cell of the result table. It keeps no numbers of its own, only its field texts;
// the main window fills them and shows it. One instance lives for the whole run and
// closing it only hides it, so the texts stay until the next fill.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // Shows the window modeless, or brings it to the front when it is already open.
    // Centred on the desktop the first time; afterwards wherever the user left it.
    void showSummary();

    // "Close Summary": hides the window, keeping the instance and its texts.
    void BitBtn1Click();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QLineEdit* Edit13 = nullptr;
    QPushButton* BitBtn1 = nullptr;

private:
    bool m_shownBefore = false;
};
