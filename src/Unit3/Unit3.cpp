#include "Unit3/Unit3.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle("Summary of Result");
    setFixedSize(340, 390);
    BitBtn1 = new QPushButton("Close Summary", this);
    BitBtn1->setGeometry(213, 358, 115, 25);
    QLineEdit** fields[] = {&Edit1, &Edit2, &Edit3, &Edit4,  &Edit5,  &Edit6, &Edit7,
                            &Edit8, &Edit9, &Edit10, &Edit11, &Edit12, &Edit13};
    for (QLineEdit** field : fields)
        *field = new QLineEdit(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
}

void TForm3::showSummary() {
    if (!m_shownBefore) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        m_shownBefore = true;
    }
    show();
    raise();
    activateWindow();
}

void TForm3::BitBtn1Click() { hide(); }
