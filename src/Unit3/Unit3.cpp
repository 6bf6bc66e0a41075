#include "Unit3/Unit3.h"

#include "Unit3/JpegImage.h"
#include "core/Summary.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kClientWidth = 340;
constexpr int kClientHeight = 390;
constexpr int kFieldHeight = 21;

QFont windowFont() {
    QFont font("Tahoma");
    font.setPixelSize(11);
    return font;
}

// The caption of summary row `index` (0 for Edit1's row), shared with pelmora-calc.
QString caption(std::size_t index) {
    return QString::fromLatin1(pelmora::kSummaryCaptions[index]);
}

} // namespace

TForm3::TForm3(QWidget* parent)
    // A title bar and nothing else: the window is closed only with its own button.
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Summary of Result");
    setFixedSize(kClientWidth, kClientHeight);
    setFont(windowFont());
    // Closing the summary must never end the program, whatever else is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Children stack in creation order, so the picture goes first: it is the white
    // panel the transparent labels stand on.
    Image1 = new QLabel(this);
    Image1->setGeometry(8, 8, 321, 345);
    Image1->setScaledContents(true);
    QFile picture(":/unit3/white.jpg");
    if (picture.open(QIODevice::ReadOnly))
        Image1->setPixmap(QPixmap::fromImage(pelmora::decodeJpeg(picture.readAll())));

    const QString rule(22, QLatin1Char('_'));
    Label1 = makeLabel(caption(0), 53, 16);
    Label2 = makeLabel(caption(1), 77, 39);
    Label3 = makeLabel(caption(2), 143, 60);
    Label4 = makeLabel(caption(3), 72, 84);
    Label5 = makeLabel(caption(4), 103, 106);
    Label6 = makeLabel(caption(5), 85, 128);
    Label8 = makeLabel(caption(6), 85, 158);
    Label7 = makeLabel(caption(7), 85, 180);
    Label15 = makeLabel(rule, 186, 185);
    Label9 = makeLabel(caption(8), 28, 202);
    Label10 = makeLabel(caption(9), 96, 231);
    Label11 = makeLabel(caption(10), 77, 255);
    Label14 = makeLabel(rule, 188, 261);
    Label12 = makeLabel(caption(11), 58, 276);
    Label13 = makeLabel(caption(12), 21, 310);

    Edit1 = makeField(191, 12, 134);
    Edit2 = makeField(191, 34, 133);
    Edit3 = makeField(191, 57, 134);
    Edit4 = makeField(190, 80, 134);
    Edit5 = makeField(191, 102, 133);
    Edit6 = makeField(190, 125, 134);
    Edit7 = makeField(190, 154, 134);
    Edit8 = makeField(191, 176, 133);
    Edit9 = makeField(190, 199, 134);
    Edit10 = makeField(190, 229, 134);
    Edit11 = makeField(191, 251, 133);
    Edit12 = makeField(190, 274, 134);
    Edit13 = makeField(190, 309, 134);
    QFont bold = windowFont();
    bold.setBold(true);
    Edit13->setFont(bold);

    // The summing rules run across the field column. Their underscores fall on the
    // bottom rows of the fields above them, so they stand in front of the fields
    // (letting the mouse through) instead of being hidden behind them.
    for (QLabel* rule : {Label15, Label14}) {
        rule->setAttribute(Qt::WA_TransparentForMouseEvents);
        rule->raise();
    }

    BitBtn1 = new QPushButton("Close Summary", this);
    // Pressed by Enter while it has the focus, as by Space.
    BitBtn1->setAutoDefault(true);
    BitBtn1->setGeometry(213, 358, 115, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);

    // The button leads the tab order and holds the focus when the window opens, so
    // Enter or Space closes it at once.
    QWidget::setTabOrder(BitBtn1, Edit1);
    QLineEdit* fields[] = {Edit1, Edit2, Edit3,  Edit4,  Edit5,  Edit6, Edit7,
                           Edit8, Edit9, Edit10, Edit11, Edit12, Edit13};
    for (int i = 1; i < 13; ++i)
        QWidget::setTabOrder(fields[i - 1], fields[i]);
    BitBtn1->setFocus();
}

QLabel* TForm3::makeLabel(const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, this);
    // Plain text and no buddy: "&" shows as itself, never as an accelerator mark.
    label->setTextFormat(Qt::PlainText);
    // The captions stand on the white picture, not on the window: they are black under
    // every colour scheme, whose own text colour may be light.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* TForm3::makeField(int left, int top, int width) {
    auto* field = new QLineEdit(this);
    field->setFrame(false);
    field->setGeometry(left, top, width, kFieldHeight);
    return field;
}

void TForm3::showSummary() {
    if (!m_placed) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desktop = screen->geometry();
            move(desktop.x() + (desktop.width() - width()) / 2,
                 desktop.y() + (desktop.height() - height()) / 2);
        }
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void TForm3::BitBtn1Click() {
    close();
}

pelmora::SummaryTexts TForm3::texts() const {
    return {Edit1->text(),  Edit2->text(),  Edit3->text(), Edit4->text(), Edit5->text(),
            Edit6->text(),  Edit7->text(),  Edit8->text(), Edit9->text(), Edit10->text(),
            Edit11->text(), Edit12->text(), Edit13->text()};
}

void TForm3::setTexts(const pelmora::SummaryTexts& texts) {
    QLineEdit* fields[] = {Edit1, Edit2, Edit3,  Edit4,  Edit5,  Edit6, Edit7,
                           Edit8, Edit9, Edit10, Edit11, Edit12, Edit13};
    for (size_t i = 0; i < texts.size(); ++i)
        fields[i]->setText(texts[i]);
}
