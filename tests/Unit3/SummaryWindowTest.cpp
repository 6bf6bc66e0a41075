/*
 * Checks the loan summary window TForm3 against Qt widgets: its fixed size and bare title bar, the
 * text and place of every caption and field, the white JPEG behind them, readability under a dark
 * palette, show and hide behaviour, tab order and the texts() accessor. Tables of pointers to
 * members (LabelRow, FieldRow) let one loop test each widget against its own expected caption and
 * coordinates. Each test builds its own TForm3. The only shared state is the application palette,
 * which the dark-scheme test sets and then puts back.
 */
#include "Unit3/JpegImage.h"
#include "Unit3/Unit3.h"
#include "support/Contrast.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct LabelRow {
    // A pointer to a TForm3 member, read as form.*label, so one table row can name any label of
    // any instance.
    QLabel* TForm3::*label;
    const char* caption;
    int left;
    int top;
};

struct FieldRow {
    // Like LabelRow::label, but for line edits; the expected height is the same for every field,
    // so the row holds only left, top and width.
    QLineEdit* TForm3::*field;
    int left;
    int top;
    int width;
};

} // namespace

TEST(SummaryWindow, CaptionsAndPlacesAreTheLayoutsOwn) {
    TForm3 form;
    EXPECT_EQ(form.windowTitle(), "Summary of Result");
    // Equal minimum and maximum sizes mean the window cannot be resized away from 340 x 390.
    EXPECT_EQ(form.minimumSize(), QSize(340, 390));
    EXPECT_EQ(form.maximumSize(), QSize(340, 390));
    const Qt::WindowFlags flags = form.windowFlags();
    // Each hint is tested through one mask: the test fails if any one of them is set.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowSystemMenuHint));

    const QString rule(22, '_');
    // Rows follow the on-screen top coordinate, not the label number: Label8 (top 158) comes
    // before Label7 (top 180), and the two rules Label15 and Label14 sit between the totals they
    // underline.
    const LabelRow labels[] = {
        {&TForm3::Label1, "Amount Borrowed (Loan) :", 53, 16},
        {&TForm3::Label2, "Payment Frequency :", 77, 39},
        {&TForm3::Label3, "Period :", 143, 60},
        {&TForm3::Label4, "Annual Interest Rate :", 72, 84},
        {&TForm3::Label5, "Payment (P&I) :", 103, 106},
        {&TForm3::Label6, "Payment (P,I,T&I) :", 85, 128},
        {&TForm3::Label8, "Total Principal Paid :", 85, 158},
        {&TForm3::Label7, "Total Interest Paid :", 85, 180},
        {&TForm3::Label15, "______________________", 186, 185},
        {&TForm3::Label9, "Total Principal & Interest(P&I)  :", 28, 202},
        {&TForm3::Label10, "Total Taxes Paid :", 96, 231},
        {&TForm3::Label11, "Total Insurance Paid :", 77, 255},
        {&TForm3::Label14, "______________________", 188, 261},
        {&TForm3::Label12, "Total Taxes & Insurance :", 58, 276},
        {&TForm3::Label13, "Total Paid over Term (P,I,T & I)  :", 21, 310},
    };
    for (const LabelRow& row : labels) {
        // Dereferences the member pointer on this instance, so the loop needs no per-label code.
        const QLabel* label = form.*row.label;
        EXPECT_EQ(label->text(), row.caption);
        EXPECT_EQ(label->pos(), QPoint(row.left, row.top)) << row.caption;
        // "&" is text, not an accelerator mark: plain text and no buddy.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << row.caption;
        EXPECT_EQ(label->buddy(), nullptr) << row.caption;
        // A filled background would paint the window colour over the white picture behind the
        // caption.
        EXPECT_FALSE(label->autoFillBackground()) << row.caption << " hides the picture";
    }

    const FieldRow fields[] = {
        {&TForm3::Edit1, 191, 12, 134},   {&TForm3::Edit2, 191, 34, 133},
        {&TForm3::Edit3, 191, 57, 134},   {&TForm3::Edit4, 190, 80, 134},
        {&TForm3::Edit5, 191, 102, 133},  {&TForm3::Edit6, 190, 125, 134},
        {&TForm3::Edit7, 190, 154, 134},  {&TForm3::Edit8, 191, 176, 133},
        {&TForm3::Edit9, 190, 199, 134},  {&TForm3::Edit10, 190, 229, 134},
        {&TForm3::Edit11, 191, 251, 133}, {&TForm3::Edit12, 190, 274, 134},
        {&TForm3::Edit13, 190, 309, 134},
    };
    for (size_t i = 0; i < std::size(fields); ++i) {
        const QLineEdit* field = form.*fields[i].field;
        // The name only labels failures; it matches because the fields table lists Edit1 to Edit13
        // in order.
        const std::string name = "Edit" + std::to_string(i + 1);
        EXPECT_EQ(field->geometry(), QRect(fields[i].left, fields[i].top, fields[i].width, 21))
            << name;
        EXPECT_FALSE(field->hasFrame()) << name;
        EXPECT_FALSE(field->isReadOnly()) << name;
        EXPECT_TRUE(field->text().isEmpty()) << name;
        // Index 12 is Edit13, the total paid over the term; it is the only bold field.
        EXPECT_EQ(field->font().bold(), i == 12) << name;
    }
    EXPECT_EQ(form.BitBtn1->text(), "Close Summary");
    EXPECT_EQ(form.BitBtn1->geometry(), QRect(213, 358, 115, 25));
    EXPECT_EQ(form.Image1->geometry(), QRect(8, 8, 321, 345));
}

// The shipped picture is a plain white 45 x 35 JPEG, decoded by Qt's JPEG reader and
// stretched over the panel, so the window shows white behind the labels.
TEST(SummaryWindow, PictureIsTheWhiteJpegStretchedOverThePanel) {
    QFile file(":/unit3/white.jpg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The picture is decoded by the project's own decoder, not loaded by the widget, so its size
    // and pixels can be checked apart from the form.
    const QImage picture = pelmora::decodeJpeg(file.readAll());
    ASSERT_EQ(picture.size(), QSize(45, 35));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_GE(qGray(picture.pixel(x, y)), 250) << "at " << x << ", " << y;

    TForm3 form;
    // grab() renders the form offscreen, so this test does not need the window to be shown.
    const QImage shown = form.grab().toImage();
    // Corners of the panel away from labels, fields and the button.
    for (QPoint at : {QPoint(9, 9), QPoint(327, 351), QPoint(12, 340), QPoint(100, 240)})
        EXPECT_GE(qGray(shown.pixel(at)), 250) << at.x() << ", " << at.y();
    // (4, 4) lies outside Image1, which starts at (8, 8), so it shows the window face and not the
    // picture.
    EXPECT_NE(shown.pixel(4, 4), shown.pixel(9, 9)) << "the panel should stand out from the face";

    // The summing rules under rows 8 and 11 show across the field column.
    for (int ruleTop : {185, 261}) {
        bool inked = false;
        // The scan starts at each rule label's top (185 for Label15, 261 for Label14) and goes 16
        // pixels down to catch the underscores' baseline; x = 300 falls inside the field column,
        // which runs from 190 to about 324.
        for (int y = ruleTop; y < ruleTop + 16; ++y)
            inked = inked || qGray(shown.pixel(300, y)) < 128;
        EXPECT_TRUE(inked) << "no rule under the field column at " << ruleTop;
    }
}

// Under a dark colour scheme the captions stay black on the white picture (the scheme's
// light text would vanish there), and the fields keep the scheme's own readable pair.
TEST(SummaryWindow, CaptionsReadableUnderADarkScheme) {
    // Only EXPECT checks follow, so the saved palette is always restored at the end and later
    // tests see the original scheme.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    {
        TForm3 form;
        // The colour is sampled inside the 45 x 35 picture, before the picture is stretched.
        const QColor picture = form.Image1->pixmap().toImage().pixel(20, 15);
        int captions = 0;
        for (const QLabel* label : form.findChildren<QLabel*>()) {
            // Image1 is itself a QLabel holding the pixmap, so it is skipped and not counted as a
            // caption.
            if (label == form.Image1)
                continue;
            ++captions;
            const QColor text = label->palette().color(QPalette::Active, QPalette::WindowText);
            EXPECT_GE(contrastRatio(text, picture), kReadableContrast)
                << label->text().toStdString() << ": " << text.name().toStdString() << " on "
                << picture.name().toStdString();
        }
        // 15 matches the number of rows in the first test's label table.
        EXPECT_EQ(captions, 15);
        for (const QLineEdit* field : form.findChildren<QLineEdit*>()) {
            const QPalette& colours = field->palette();
            EXPECT_GE(contrastRatio(colours.color(QPalette::Active, QPalette::Text),
                                    colours.color(QPalette::Active, QPalette::Base)),
                      kReadableContrast);
        }
    }
    QApplication::setPalette(before);
}

TEST(SummaryWindow, DamagedPictureDataGivesNoImageRatherThanACrash) {
    QFile file(":/unit3/white.jpg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    EXPECT_TRUE(pelmora::decodeJpeg(QByteArray()).isNull());
    EXPECT_TRUE(pelmora::decodeJpeg("not a picture at all").isNull());
    // The first 20 bytes hold the file's start but cut off before any image data.
    EXPECT_TRUE(pelmora::decodeJpeg(jpeg.left(20)).isNull()); // header cut short
}

// One instance, shown modeless: centred the first time, where the user left it
// afterwards; closing hides it and keeps its texts; "Close Summary" has the focus.
TEST(SummaryWindow, ShowsCentredThenWhereLeftAndClosingOnlyHides) {
    TForm3 form;
    form.Edit5->setText("100833.33");
    form.showSummary();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // Centred to within the width of a window frame.
    const QPoint offCentre =
        form.geometry().topLeft() + QPoint(170, 195) -
        QPoint(desktop.x() + desktop.width() / 2, desktop.y() + desktop.height() / 2);
    EXPECT_LE(std::abs(offCentre.x()), 3);
    EXPECT_LE(std::abs(offCentre.y()), 3);
    EXPECT_EQ(QApplication::focusWidget(), form.BitBtn1);

    // The window is moved away from the centre so the next show can prove the position is kept and
    // not recomputed.
    form.move(40, 50);
    const QPoint left = form.pos();
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // Hiding keeps the widgets, so their texts survive until the next showSummary.
    EXPECT_EQ(form.Edit5->text(), "100833.33");

    form.showSummary();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.pos(), left);
    form.showSummary(); // already open: brought to the front, still the one window
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.pos(), left);
}

TEST(SummaryWindow, TabMovesFromTheButtonThroughTheFieldsInOrder) {
    TForm3 form;
    form.showSummary();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The list ends with BitBtn1 again: after thirteen fields, Tab wraps back to the button.
    QWidget* expected[] = {form.BitBtn1, form.Edit1,  form.Edit2,  form.Edit3,  form.Edit4,
                           form.Edit5,   form.Edit6,  form.Edit7,  form.Edit8,  form.Edit9,
                           form.Edit10,  form.Edit11, form.Edit12, form.Edit13, form.BitBtn1};
    for (size_t i = 0; i < std::size(expected); ++i) {
        ASSERT_EQ(QApplication::focusWidget(), expected[i]) << "after " << i << " tabs";
        // The key is sent to whichever widget has focus, as a user's Tab would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST(SummaryWindow, TextsReturnsTheThirteenFieldsInOrder) {
    TForm3 form;
    QLineEdit* fields[] = {form.Edit1,  form.Edit2,  form.Edit3, form.Edit4, form.Edit5,
                           form.Edit6,  form.Edit7,  form.Edit8, form.Edit9, form.Edit10,
                           form.Edit11, form.Edit12, form.Edit13};
    for (int i = 0; i < 13; ++i)
        fields[i]->setText(QString("field %1").arg(i + 1));
    // texts() is indexed from 0, so Edit1 maps to index 0 and Edit13 to index 12.
    const pelmora::SummaryTexts texts = form.texts();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(texts[static_cast<size_t>(i)], QString("field %1").arg(i + 1));
}
