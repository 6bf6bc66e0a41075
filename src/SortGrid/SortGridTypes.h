#pragma once

#include "Canvas.h"
#include "GridTypes.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>

class QObject;

namespace pelmora {

enum TCellBevelStyle : std::uint8_t { cbNone, cbRaised, cbLowered };
enum TVertAlignment : std::uint8_t { taTopJustify, taBottomJustify, taMiddle };
enum TSortStyle : std::uint8_t {
    stAutomatic,
    stAlphabetic,
    stNumeric,
    stDateTime,
    stTime,
    stCustom
};
enum TSortDirection : std::uint8_t { sdAscending, sdDescending };

// Negative when `first` sorts before `second`, zero when equal, positive after.
using TSortCompare = int (*)(const QString& first, const QString& second);

struct TSortOptions {
    TSortStyle SortStyle = stAutomatic;
    TSortDirection SortDirection = sdAscending;
    bool SortCaseSensitive = false;
    TSortCompare SortCompare = nullptr;
};

struct TCellBevel {
    TCellBevelStyle Style = cbNone;
    QColor UpperLeftColor;
    QColor LowerRightColor;
};

// How one cell is drawn. Brush and Font point at the canvas's own objects, so a format
// handler that changes them changes what the cell is drawn with.
struct TFormatOptions {
    QBrush* Brush = nullptr;
    TFont* Font = nullptr;
    TAlignment AlignmentHorz = taLeftJustify;
    TVertAlignment AlignmentVert = taTopJustify;
    TCellBevel Bevel;
    bool HideText = false;
};

using TFormatDrawCellEvent = std::function<void(
    QObject* Sender, int Col, int Row, TGridDrawState State, TFormatOptions& FormatOptions)>;
using TClickSortEvent =
    std::function<void(QObject* Sender, int Col, int Row, TSortOptions& SortOptions)>;
using TUpdateGridEvent = std::function<void(QObject* Sender, int Index)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TSizeChangedEvent = std::function<void(QObject* Sender, int OldColCount, int OldRowCount)>;
using TBeginSortEvent = std::function<void(QObject* Sender, int Col, TSortOptions& SortOptions)>;
using TEndSortEvent = std::function<void(QObject* Sender, int Col)>;
using TCellValidateEvent =
    std::function<void(QObject* Sender, int Col, int Row, QString& Value, bool& Valid)>;

} // namespace pelmora
