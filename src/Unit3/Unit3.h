#pragma once

#include "Unit3/SummaryTexts.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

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

    // The texts of Edit1 to Edit13, in that order, as the printed page takes them.
    pelmora::SummaryTexts texts() const;
    // Writes the thirteen fields, Edit1 to Edit13.
    void setTexts(const pelmora::SummaryTexts& texts);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;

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
    QLabel* makeLabel(const QString& caption, int left, int top);
    QLineEdit* makeField(int left, int top, int width);

    bool m_placed = false;
};
