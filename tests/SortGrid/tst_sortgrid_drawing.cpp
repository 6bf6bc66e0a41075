// Drawing one cell (offsets, formats, hidden text, bevels) checked on rendered pixels,
// and the proportional scroll-bar pages.
#include "GridFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>

using namespace gridtest;

namespace {

// Any pixel that differs from the paper colour counts as ink in inkBox, including grid lines and
// the focus frame, so callers shrink the inspected area to keep those out.
const QColor kInk(Qt::black);
const QColor kPaper(Qt::white);

// Every cell on white paper in black ink, so the text's pixels are easy to find.
void plainColours(TSortGrid& grid) {
    // Brush and Font point at the canvas's own brush and font (see defaultBevelColours), so
    // writing through them sets what each cell, fixed cells included, is painted with.
    grid.OnGetCellFormat = [](QObject*, int, int, TGridDrawState, TFormatOptions& format) {
        *format.Brush = QBrush(kPaper);
        format.Font->Color = kInk;
    };
}

// The image is in viewport coordinates, the same ones CellRect gives, so cell rectangles index it
// directly.
QImage render(TSortGrid& grid) {
    return grid.viewport()->grab().toImage();
}

// Bounding box of the pixels in `area` that are not paper.
QRect inkBox(const QImage& image, const QRect& area) {
    // A default QRect is null, and uniting a null rect with another gives the other, so the box
    // starts at the first ink pixel found; if no pixel differs from paper the result stays empty.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != kPaper)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Needs an exact colour match, so anti-aliased edges that only blend toward the colour do not
// count.
bool anyPixel(const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

// Checks the free helpers CellTextOffset, ShownCellText and ProportionalPage directly, and the
// grid's painting through grabbed viewport images.
class DrawingTest : public QObject {
    Q_OBJECT

private slots:
    // The expected offsets fit half the free space cut toward zero, with margins at the edges: (97
    // − 40) / 2 = 28.5 gives 28 and (24 − 13) / 2 = 5.5 gives 5; right is 97 − 40 − 2 = 55 and
    // bottom 24 − 13 − 3 = 8; a wider text gives (97 − 120) / 2 = −11.5, which becomes −11, not
    // −12.
    void textOffsets_data() {
        QTest::addColumn<int>("horz");
        QTest::addColumn<int>("vert");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("centre, middle")
            << int(taCenter) << int(taMiddle) << QSize(97, 24) << QSize(40, 13) << QPoint(28, 5);
        QTest::newRow("right, bottom") << int(taRightJustify) << int(taBottomJustify)
                                       << QSize(97, 24) << QSize(40, 13) << QPoint(55, 8);
        QTest::newRow("left, top") << int(taLeftJustify) << int(taTopJustify) << QSize(97, 24)
                                   << QSize(40, 13) << QPoint(2, 2);
        QTest::newRow("wider than the cell truncates toward zero")
            << int(taCenter) << int(taMiddle) << QSize(97, 24) << QSize(120, 27) << QPoint(-11, -1);
    }
    // The alignments travel through the data table as ints and are cast back to the enums here.
    void textOffsets() {
        QFETCH(int, horz);
        QFETCH(int, vert);
        QFETCH(QSize, cell);
        QFETCH(QSize, text);
        QFETCH(QPoint, offset);
        QCOMPARE(CellTextOffset(TAlignment(horz), TVertAlignment(vert), cell, text), offset);
    }

    // The ink of a rendered text lies in the box its offset and size give, in every
    // alignment, and reaches near both of that box's sides.
    void textIsDrawnAtItsOffset_data() {
        QTest::addColumn<int>("horz");
        QTest::addColumn<int>("vert");
        QTest::newRow("left, top") << int(taLeftJustify) << int(taTopJustify);
        QTest::newRow("centre, middle") << int(taCenter) << int(taMiddle);
        QTest::newRow("right, bottom") << int(taRightJustify) << int(taBottomJustify);
    }
    // The box is computed the way the grid places text, from the canvas's own text measures;
    // "HHHH" has vertical strokes at both ends, so its ink should reach close to both sides of
    // that box.
    void textIsDrawnAtItsOffset() {
        QFETCH(int, horz);
        QFETCH(int, vert);
        auto grid = makeGrid();
        plainColours(*grid);
        grid->setAlignmentHorz(TAlignment(horz));
        grid->setAlignmentVert(TVertAlignment(vert));
        grid->setCells(2, 2, "HHHH");
        const QRect cell = grid->CellRect(2, 2);
        const QSize text(grid->Canvas().TextWidth("HHHH"), grid->Canvas().TextHeight("HHHH"));
        // Guards against a zero measure, which would make the box test pass trivially.
        QVERIFY(text.width() > 10);
        const QRect box(cell.topLeft() + CellTextOffset(TAlignment(horz), TVertAlignment(vert),
                                                        cell.size(), text),
                        text);
        const QImage image = render(*grid);
        const QRect ink = inkBox(image, cell.adjusted(1, 1, -1, -1)); // inside the focus frame
        QVERIFY2(!ink.isEmpty(), "no text drawn");
        // The box is widened by one pixel on each side only horizontally, to allow for glyphs
        // whose ink extends slightly past their advance.
        QVERIFY2(box.adjusted(-1, 0, 1, 0).contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside box %5,%6 %7x%8")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
        // Without these two checks, text drawn narrower or shifted inside the box would still pass
        // the containment test.
        QVERIFY(ink.left() <= box.left() + 3);
        QVERIFY(ink.right() >= box.right() - 3);
    }

    // Forty W's are far wider than the 97-pixel cell, so the ink must span the cell exactly from
    // edge to edge and stop there.
    void wideTextIsClippedToItsCell() {
        auto grid = makeGrid();
        plainColours(*grid);
        grid->setCells(2, 2, QString(40, 'W'));
        // The neighbours are set empty so that any ink found in them can only be text that escaped
        // cell 2.
        grid->setCells(3, 2, QString());
        grid->setCells(1, 2, QString());
        const QRect cell = grid->CellRect(2, 2);
        const QImage image = render(*grid);
        // The top two and bottom three pixel rows are left out so that horizontal lines do not
        // widen the box.
        const QRect ink = inkBox(image, cell.adjusted(0, 2, 0, -3));
        QCOMPARE(ink.left(), cell.left());
        QCOMPARE(ink.right(), cell.right());
        QVERIFY(inkBox(image, grid->CellRect(3, 2).adjusted(2, 2, -2, -2)).isEmpty());
        QVERIFY(inkBox(image, grid->CellRect(1, 2).adjusted(2, 2, -2, -2)).isEmpty());
    }

    // A long text is drawn from a piece of it, and the cell shows just what the whole
    // text, aligned and clipped, would show.
    void longTextShowsAsTheWholeText_data() {
        QTest::addColumn<int>("horz");
        QTest::addColumn<QString>("text");
        // The mixed text repeats wide and narrow glyphs thousands of times (5603 characters), so
        // any drift in where a drawn piece starts would change the visible pixels.
        const QString mixed = QString("Wil1.mW ").repeated(700) + "end";
        const QString digits = QString("0123456789").repeated(500) + "7";
        QTest::newRow("left") << int(taLeftJustify) << mixed;
        QTest::newRow("right") << int(taRightJustify) << mixed;
        QTest::newRow("centre") << int(taCenter) << digits;
    }
    void longTextShowsAsTheWholeText() {
        QFETCH(int, horz);
        QFETCH(QString, text);
        auto grid = makeGrid();
        plainColours(*grid);
        // Whole-pixel advances: a piece then lands on exactly the pixels it has in the
        // whole text. (With fractional advances it may sit up to a pixel off.)
        QFont font = grid->font();
        font.setHintingPreference(QFont::PreferFullHinting);
        grid->setFont(font);
        grid->setAlignmentHorz(TAlignment(horz));
        grid->setCells(2, 2, text);
        const QRect cell = grid->CellRect(2, 2);
        // The reference below draws the entire text with a plain QPainter at the same offset,
        // letting the image bounds do the clipping; the grid's cell must match it pixel for pixel.
        const QImage shown = render(*grid).copy(cell);

        // Same size and format as the grabbed cell, so the two images can be compared with ==.
        QImage whole(cell.size(), shown.format());
        whole.fill(kPaper);
        {
            QPainter painter(&whole);
            painter.setFont(grid->font());
            painter.setPen(kInk);
            const QFontMetrics metrics(grid->font());
            // Vertical alignment is taMiddle because makeGrid sets that; the height is the font's
            // line height.
            const QPoint offset =
                CellTextOffset(TAlignment(horz), taMiddle, cell.size(),
                               QSize(metrics.horizontalAdvance(text), metrics.height()));
            // drawText with a point takes the baseline, hence the ascent is added to the top
            // offset.
            painter.drawText(QPoint(offset.x(), offset.y() + metrics.ascent()), text);
        }
        // Makes sure the reference is really covered with text across almost the whole cell, so
        // the comparison cannot pass with two near-empty images.
        QVERIFY(inkBox(whole, whole.rect()).width() > cell.width() - 8);
        QCOMPARE(shown, whole);
    }

    // Only a piece of a huge text is measured and drawn: what the grid paints records a
    // few thousand characters, not the text's two million.
    void hugeTextIsDrawnFromAPiece_data() {
        QTest::addColumn<int>("horz");
        QTest::newRow("left") << int(taLeftJustify);
        QTest::newRow("right") << int(taRightJustify);
        QTest::newRow("centre") << int(taCenter);
    }
    // The text has 2,000,000 characters; QPicture records the paint commands, so its byte size
    // shows how much text was actually handed to the painter.
    void hugeTextIsDrawnFromAPiece() {
        QFETCH(int, horz);
        const QString huge = QString("0123456789").repeated(200000);
        auto grid = makeGrid();
        grid->setAlignmentHorz(TAlignment(horz));
        grid->setCells(2, 2, huge);
        QPicture picture;
        grid->viewport()->render(&picture);
        QVERIFY2(picture.size() < 100000, qPrintable(QString::number(picture.size())));
        // For a 97-pixel cell the piece kept stays under 4096 characters, whatever the alignment.
        QVERIFY(ShownCellText(QFontMetrics(grid->font()), huge, TAlignment(horz), 97).size() <
                4096);
        // A short text stays whole, even in a narrow cell.
        QCOMPARE(ShownCellText(QFontMetrics(grid->font()), QString(1024, 'W'), TAlignment(horz), 10),
                 QString(1024, 'W'));
    }

    // The handler is called for each cell with the grid as sender; it paints only cell (2,2)
    // yellow, hides the text of cell (3,3), and records the draw state of a fixed cell, the
    // current cell and a plain body cell.
    void formatHandlerRulesTheCell() {
        auto grid = makeGrid();
        grid->setCells(2, 2, "HHHH");
        grid->setCells(3, 3, "HHHH");
        // Three default states; an entry stays default if the handler never ran for its cell.
        std::vector<TGridDrawState> states(3);
        grid->OnGetCellFormat = [&](QObject* sender, int col, int row, TGridDrawState state,
                                    TFormatOptions& format) {
            QCOMPARE(sender, grid.get());
            *format.Brush = QBrush(col == 2 && row == 2 ? Qt::yellow : kPaper);
            format.Font->Color = kInk;
            format.HideText = col == 3 && row == 3;
            if (row == 0 && col == 0)
                states[0] = state;
            if (row == 2 && col == 2)
                states[1] = state;
            if (row == 4 && col == 4)
                states[2] = state;
        };
        // Makes (2,2) the current cell, so its state should be selected and focused.
        grid->setRow(2);
        grid->setCol(2);
        const QImage image = render(*grid);
        // Three pixels in from the corner keeps the sample off the cell's lines and frame.
        QCOMPARE(image.pixelColor(grid->CellRect(2, 2).topLeft() + QPoint(3, 3)),
                 QColor(Qt::yellow));
        QVERIFY2(inkBox(image, grid->CellRect(3, 3).adjusted(1, 1, -1, -1)).isEmpty(),
                 "HideText draws the background only");
        // The fixed cell carries only gdFixed, the current cell selected and focused, and an
        // ordinary cell none of the flags.
        QCOMPARE(states[0], TGridDrawState(gdFixed));
        QCOMPARE(states[1], TGridDrawState(gdSelected) | gdFocused);
        QCOMPARE(states[2], TGridDrawState());
    }

    // Counts format calls and OnDrawCell calls for one render of the 6 by 6 grid: 36 each time
    // means every cell is formatted once, with or without default drawing.
    void drawingOffHandsOverToThePlainDrawing() {
        auto grid = makeGrid();
        plainColours(*grid);
        int formats = 0;
        int plainDraws = 0;
        // The plainColours handler is copied first; the wrapper calls the copy, since calling
        // OnGetCellFormat from inside the new handler would call the wrapper itself again.
        auto format = grid->OnGetCellFormat;
        grid->OnGetCellFormat = [&](QObject* s, int c, int r, TGridDrawState st,
                                    TFormatOptions& f) {
            ++formats;
            format(s, c, r, st, f);
        };
        grid->OnDrawCell = [&](int, int, const QRect&, TGridDrawState) { ++plainDraws; };
        grid->setCells(2, 2, "HHHH");
        grid->setDefaultDrawing(false);
        render(*grid);
        QCOMPARE(formats, 36);
        // With default drawing off, every cell is handed to OnDrawCell; with it on, OnDrawCell is
        // never called, yet the format is still computed for all 36 cells.
        QCOMPARE(plainDraws, 36);
        grid->setDefaultDrawing(true);
        formats = plainDraws = 0;
        render(*grid);
        QCOMPARE(formats, 36);
        QCOMPARE(plainDraws, 0);
    }

    // A raised bevel is light at the upper left and dark at the lower right, a lowered one the
    // reverse, and no bevel gives both edges the palette's base colour.
    void defaultBevelColours() {
        auto grid = makeGrid();
        const QPalette p = grid->palette();
        grid->setBevelStyle(cbRaised);
        TFormatOptions raised = grid->GetDefaultFormat();
        QCOMPARE(raised.Bevel.UpperLeftColor, p.color(QPalette::Light));
        QCOMPARE(raised.Bevel.LowerRightColor, p.color(QPalette::Dark));
        grid->setBevelStyle(cbLowered);
        TFormatOptions lowered = grid->GetDefaultFormat();
        QCOMPARE(lowered.Bevel.UpperLeftColor, p.color(QPalette::Dark));
        QCOMPARE(lowered.Bevel.LowerRightColor, p.color(QPalette::Light));
        grid->setBevelStyle(cbNone);
        TFormatOptions none = grid->GetDefaultFormat();
        QCOMPARE(none.Bevel.UpperLeftColor, p.color(QPalette::Base));
        QCOMPARE(none.Bevel.LowerRightColor, p.color(QPalette::Base));
        // The default format's brush and font are pointers to the canvas's members, not copies.
        QCOMPARE(none.Brush, &grid->Canvas().Brush);
        QCOMPARE(none.Font, &grid->Canvas().Font);
        QVERIFY(!none.HideText);
    }

    void bevelFollowsTheFixedLineOptions_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("both") << true << true;
        QTest::newRow("vertical only") << true << false;
        QTest::newRow("horizontal only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    // Each body cell's bevel edges must appear exactly on the sides whose fixed-line option is on;
    // the handler's distinct colours make the bevel pixels unmistakable.
    void bevelFollowsTheFixedLineOptions() {
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        const QColor upperLeft(Qt::blue);
        const QColor lowerRight(Qt::magenta);
        auto grid = makeGrid();
        grid->setBevelStyle(cbRaised);
        grid->OnGetCellFormat = [&](QObject*, int, int, TGridDrawState, TFormatOptions& format) {
            *format.Brush = QBrush(kPaper);
            format.Bevel.UpperLeftColor = upperLeft;
            format.Bevel.LowerRightColor = lowerRight;
        };
        // Both line options are cleared first, so every data row starts from neither whatever the
        // default options hold.
        TGridOptions options = grid->Options() & ~(TGridOptions(goFixedVertLine) | goFixedHorzLine);
        if (vertical)
            options |= goFixedVertLine;
        if (horizontal)
            options |= goFixedHorzLine;
        grid->setOptions(options);
        grid->setRow(4); // keep the focus frame off the inspected cell
        const QImage image = render(*grid);

        const QRect cell = grid->CellRect(2, 2);
        const int midX = cell.left() + cell.width() / 2;
        const int midY = cell.top() + cell.height() / 2;
        // Sampled at the middle of each edge, away from corners where a vertical and a horizontal
        // edge meet.
        QCOMPARE(image.pixelColor(cell.left(), midY) == upperLeft, vertical);
        QCOMPARE(image.pixelColor(cell.right(), midY) == lowerRight, vertical);
        QCOMPARE(image.pixelColor(midX, cell.top()) == upperLeft, horizontal);
        QCOMPARE(image.pixelColor(midX, cell.bottom()) == lowerRight, horizontal);
        for (const QRect& heading : {grid->CellRect(2, 0), grid->CellRect(0, 2)}) {
            QVERIFY2(!anyPixel(image, heading, upperLeft) && !anyPixel(image, heading, lowerRight),
                     "fixed cells never get a bevel");
        }
    }

    // The expected pages fit (visible + fixed) / count × (rangeMax − rangeMin + 1), rounded half
    // to even, with 1 as the least: (4 + 1) / 20 × 50 = 12.5 gives 12, 1 / 4 × 10 = 2.5 gives 2, 3
    // / 4 × 2 = 1.5 gives 2, and 0 gives 1. Not proportional always gives 0.
    void proportionalPage_data() {
        QTest::addColumn<bool>("proportional");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rangeMax");
        QTest::addColumn<int>("page");
        QTest::newRow("12.5 rounds to even 12") << true << 4 << 1 << 20 << 49 << 12;
        QTest::newRow("2.5 rounds to even 2") << true << 1 << 0 << 4 << 9 << 2;
        QTest::newRow("1.5 rounds to even 2") << true << 3 << 0 << 4 << 1 << 2;
        QTest::newRow("1.875 rounds to 2") << true << 3 << 0 << 8 << 4 << 2;
        QTest::newRow("below 1 becomes 1") << true << 0 << 0 << 100 << 0 << 1;
        QTest::newRow("not proportional") << false << 4 << 1 << 20 << 49 << 0;
    }
    void proportionalPage() {
        QFETCH(bool, proportional);
        QFETCH(int, visible);
        QFETCH(int, fixed);
        QFETCH(int, count);
        QFETCH(int, rangeMax);
        QFETCH(int, page);
        // The range minimum is passed as 0.
        QCOMPARE(ProportionalPage(proportional, visible, fixed, count, 0, rangeMax), page);
    }

    // With no frame the viewport gets the whole 140 pixels; processing events lets the resize
    // reach the grid before the scroll bar is read.
    void scrollBarsFollowTheGrid() {
        auto grid = makeGrid(3, 20);
        grid->setFrameShape(QFrame::NoFrame);
        grid->setScrollBars(ssVertical);
        grid->resize(320, 140); // the heading row and four body rows fit
        QCoreApplication::processEvents();
        QScrollBar* bar = grid->verticalScrollBar();
        QCOMPARE(grid->VisibleRowCount(), 4);
        QCOMPARE(bar->minimum(), 0);
        // 19 body rows with 4 visible leaves 16 possible first rows, which the bar numbers 0 to
        // 15.
        QCOMPARE(bar->maximum(), 15); // rows 1..16 can stand first
        QCOMPARE(bar->pageStep(), 4); // 5 / 20 x 16
        // Switching the option recomputes the page at once, with no event processing in between.
        grid->setProportionalScrollBars(false);
        QCOMPARE(bar->pageStep(), 0);
        grid->setProportionalScrollBars(true);
        QCOMPARE(bar->pageStep(), 4);

        // Each change reaction reports and then recomputes the page.
        std::vector<QString> events;
        // The size reaction receives the counts from before the change, here 3 columns by 20 rows.
        grid->OnSizeChanged = [&](QObject*, int oldCols, int oldRows) {
            events.push_back(QStringLiteral("size %1x%2").arg(oldCols).arg(oldRows));
        };
        grid->OnRowHeightsChanged = [&](QObject*) { events.push_back("heights"); };
        grid->OnColumnWidthsChanged = [&](QObject*) { events.push_back("widths"); };
        grid->setRowCount(40);
        // 39 body rows with 4 visible: rows 1 to 36 can stand first, giving a maximum of 35.
        QCOMPARE(bar->maximum(), 35);
        QCOMPARE(bar->pageStep(), 4); // 5 / 40 x 36 = 4.5, halves to even
        grid->setRowHeights(5, 30);
        grid->setColWidths(1, 50);
        // Each change reports exactly once, in the order the changes were made.
        QCOMPARE(events, (std::vector<QString>{"size 3x20", "heights", "widths"}));
    }
};

QTEST_MAIN(DrawingTest)
#include "tst_sortgrid_drawing.moc"
