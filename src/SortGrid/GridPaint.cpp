/*
 * Paints the grid and keeps its layout after resizes. paintEvent lists the fixed lines plus the
 * scrollable lines from the top-left that reach into the viewport, then calls paintCell for each
 * cell with its pixel rectangle. paintCell works out the cell's draw state, loads colours and font
 * into canvas_, and calls DrawCell, which draws the default text and then runs the owner's
 * OnDrawCell. After that, paintCell adds heading edges, the focus rectangle and grid lines.
 * ShownCellText cuts very long texts to a piece from the side that shows.
 */
#include "StringGrid.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace pelmora {

QString ShownCellText(const QFontMetrics& metrics, const QString& text, TAlignment horz,
                      int cellWidth) {
    // Texts of up to 1024 characters are used whole. Longer ones are cut to a piece whose length
    // doubles from 256 until it is wide enough, reaches the whole text, or hits 65536 characters.
    constexpr qsizetype wholeLimit = 1024;
    constexpr qsizetype pieceLimit = 65536;
    if (text.size() <= wholeLimit)
        return text;
    // Past the cut, at least one widest character overflows the cell on each side the
    // text leaves it, so the character spoilt by the cut never shows.
    const int wanted = std::max(cellWidth, 0) + 2 * metrics.maxWidth() + 4;
    for (qsizetype length = 256;; length *= 2) {
        length = std::min({length, text.size(), pieceLimit});
        qsizetype start = 0;
        // Right-justified text keeps its end, centred text its middle, and any other alignment its
        // start.
        if (horz == taRightJustify)
            start = text.size() - length;
        else if (horz == taCenter) {
            // As many characters cut on each side, so the piece's middle is the text's.
            if ((text.size() - length) % 2 != 0)
                ++length;
            start = (text.size() - length) / 2;
        }
        qsizetype end = start + length;
        // Never split a surrogate pair.
        if (start > 0 && text[start].isLowSurrogate())
            ++start;
        if (end < text.size() && text[end - 1].isHighSurrogate())
            --end;
        QString piece = text.mid(start, end - start);
        // The loop ends when the piece is the whole text, has reached the cap, or measures wider
        // than wanted.
        if (length == text.size() || length == pieceLimit ||
            metrics.horizontalAdvance(piece) > wanted)
            return piece;
    }
}

// ---- Painting ----------------------------------------------------------------------------------

void TStringGrid::resizeEvent(QResizeEvent* /*event*/) {
    guarded([&] {
        // A new size can change the last useful top-left, so the top-left is clamped before the
        // bars are synced and the editor is placed; Resize runs last.
        clampTopLeft();
        updateScrollRanges();
        placeEditor();
        Resize();
    });
}

void TStringGrid::paintEvent(QPaintEvent* /*event*/) {
    guarded([&] {
        QPainter painter(viewport());
        canvas_.begin(&painter);
        // The guard object ends canvas_ when the scope closes, including when drawing throws.
        struct EndCanvas {
            TCanvas& canvas;
            ~EndCanvas() { canvas.end(); }
        } endCanvas{canvas_};

        const int width = viewport()->width();
        const int height = viewport()->height();
        std::vector<int> rows;
        // Fixed rows always come first. Rows before topLeft_.Y are skipped, and the listing stops
        // once y reaches the viewport's height, so the last row may be clipped.
        for (int row = 0, y = 0; row < rowCount_ && y < height; ++row) {
            if (row >= fixedRows_ && row < topLeft_.Y)
                continue;
            rows.push_back(row);
            y += rowHeights_[row] + gridLineWidth_;
        }
        std::vector<int> cols;
        for (int col = 0, x = 0; col < colCount_ && x < width; ++col) {
            if (col >= fixedCols_ && col < topLeft_.X)
                continue;
            cols.push_back(col);
            x += colWidths_[col] + gridLineWidth_;
        }
        // Positions build up the same way columnLeft and rowTop compute them, so the painted cells
        // line up with hit tests and the editor.
        int y = 0;
        for (int row : rows) {
            int x = 0;
            for (int col : cols) {
                paintCell(painter, col, row, QRect(x, y, colWidths_[col], rowHeights_[row]));
                x += colWidths_[col] + gridLineWidth_;
            }
            y += rowHeights_[row] + gridLineWidth_;
        }
    });
}

void TStringGrid::paintCell(QPainter& painter, int col, int row, const QRect& rect) {
    // Headings are never marked selected or focused.
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    TGridDrawState state;
    if (fixed)
        state |= gdFixed;
    const TGridRect selection = Selection();
    const bool isCurrent = current_ == TGridCoord{col, row};
    if (!fixed && col >= selection.Left && col <= selection.Right && row >= selection.Top &&
        row <= selection.Bottom)
        state |= gdSelected;
    // gdFocused needs focus in the grid or its editor, so a grid without focus shows no focus
    // rectangle.
    if (!fixed && isCurrent && Focused())
        state |= gdFocused;
    // The current cell shows as focused rather than highlighted unless asked otherwise.
    const bool highlighted =
        (state & gdSelected) &&
        (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)));

    const QPalette& colours = palette();
    // canvas_ is loaded for each cell before DrawCell, so an OnDrawCell handler starts from the
    // colours and font the grid would use.
    canvas_.Font = font();
    if (fixed) {
        canvas_.Brush = QBrush(fixedColor_);
        canvas_.Font.Color = colours.color(QPalette::ButtonText);
    } else if (highlighted) {
        canvas_.Brush = QBrush(colours.color(QPalette::Highlight));
        canvas_.Font.Color = colours.color(QPalette::HighlightedText);
    } else {
        canvas_.Brush = QBrush(colours.color(QPalette::Base));
        canvas_.Font.Color = colours.color(QPalette::Text);
    }
    canvas_.Pen = QPen(colours.color(QPalette::Text));

    DrawCell(col, row, rect, state);

    // The button look needs both goFixedVertLine and goFixedHorzLine.
    if (defaultDrawing_ && fixed && (options_ & goFixedVertLine) && (options_ & goFixedHorzLine)) {
        // Headings look like buttons: light top and left edges, dark bottom and right.
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(colours.color(QPalette::Dark));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    // There is no focus rectangle while the editor is open, since the editor covers the cell, nor
    // with goRowSelect.
    if (defaultDrawing_ && (state & gdFocused) && !EditorMode() && !(options_ & goRowSelect)) {
        QPen focusPen(colours.color(QPalette::Text));
        focusPen.setStyle(Qt::DotLine);
        painter.setPen(focusPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // The lines fill the gap right of and below each cell, gridLineWidth_ wide, and each line is
    // lengthened by the line width so the corner where lines cross is covered. Headings use the
    // fixed-line options and the Dark colour.
    if (gridLineWidth_ > 0) {
        const QColor lineColour = colours.color(fixed ? QPalette::Dark : QPalette::Mid);
        if (options_ & (fixed ? goFixedVertLine : goVertLine))
            painter.fillRect(
                QRect(rect.right() + 1, rect.top(), gridLineWidth_, rect.height() + gridLineWidth_),
                lineColour);
        if (options_ & (fixed ? goFixedHorzLine : goHorzLine))
            painter.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + gridLineWidth_,
                                   gridLineWidth_),
                             lineColour);
    }
}

void TStringGrid::DrawCell(int col, int row, const QRect& rect, TGridDrawState state) {
    // The default text starts 2 px in from the top-left corner, left-justified and cut to what the
    // cell width can show. The owner's handler always runs after it and can draw over it.
    if (defaultDrawing_)
        canvas_.TextRect(
            rect, rect.left() + 2, rect.top() + 2,
            ShownCellText(QFontMetrics(canvas_.Font), Cells(col, row), taLeftJustify, rect.width()));
    if (OnDrawCell)
        OnDrawCell(col, row, rect, state);
}

} // namespace pelmora
