#pragma once

#include <QFlags>

// Value types of the string grid layer: coordinates, options and states with the
// names the grid's users already know from the original toolkit.
namespace pelmora {

struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// Where line index `i` ends up when the line at `from` moves to `to`: the lines in
// between shift one place toward `from`.
inline int movedLineIndex(int i, int from, int to) {
    if (i == from)
        return to;
    if (from < to && i > from && i <= to)
        return i - 1;
    if (from > to && i >= to && i < from)
        return i + 1;
    return i;
}

// Inclusive cell rectangle (columns Left..Right, rows Top..Bottom).
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

enum TGridOption {
    goFixedVertLine = 0x0001,
    goFixedHorzLine = 0x0002,
    goVertLine = 0x0004,
    goHorzLine = 0x0008,
    goRangeSelect = 0x0010,
    goDrawFocusSelected = 0x0020,
    goRowSizing = 0x0040,
    goColSizing = 0x0080,
    goRowMoving = 0x0100,
    goColMoving = 0x0200,
    goEditing = 0x0400,
    goTabs = 0x0800,
    goRowSelect = 0x1000,
    goAlwaysShowEditor = 0x2000,
    goThumbTracking = 0x4000,
};
using TGridOptions = QFlags<TGridOption>;

enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
using TGridDrawState = QFlags<TGridDrawStateFlag>;

// Horizontal text alignment, in the toolkit's order.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// What a mouse drag is doing at the moment; only gsNormal allows click sorting.
enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and mouse buttons held while an input event happened.
enum TShiftFlag {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};
using TShiftState = QFlags<TShiftFlag>;

// A scroll bar's range, page and position as the grid exposes them: Min..Max is
// the range of positions, Page the thumb's share (0 = the style's standard thumb).
struct TScrollInfo {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
};

} // namespace pelmora

Q_DECLARE_OPERATORS_FOR_FLAGS(pelmora::TGridOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(pelmora::TGridDrawState)
Q_DECLARE_OPERATORS_FOR_FLAGS(pelmora::TShiftState)
