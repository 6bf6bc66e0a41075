#include "SortGrid.h"

namespace pelmora {

void TSortGrid::SortByColumn(int col, TSortOptions sortOptions) {
    if (EditorMode() || FixedRows() + 1 >= RowCount())
        return; // an open editor or fewer than two rows to order
    if (sortOptions.SortStyle == stAutomatic)
        sortOptions.SortStyle = DetectSortStyle(col);
    if (OnBeginSort)
        OnBeginSort(this, col, sortOptions);
    SortRows(col, sortOptions);
    if (OnEndSort)
        OnEndSort(this, col);
}

TSortStyle TSortGrid::DetectSortStyle(int col) {
    bool numbers = true;
    bool dates = true;
    bool times = true;
    // Every row is tried, without stopping early, so every cell's text is checked.
    for (int row = FixedRows(); row < RowCount(); ++row) {
        const QString text = Cells(col, row);
        if (numbers) {
            try {
                SortNumber(text, format_);
            } catch (const SortConversionError&) {
                numbers = false;
            }
        }
        if (times) {
            try {
                SortTime(text, format_);
            } catch (const SortConversionError&) {
                times = false;
            }
        }
        if (dates) {
            try {
                SortDateTime(text, format_);
            } catch (const SortConversionError&) {
                dates = false;
            }
        }
    }
    if (numbers)
        return stNumeric;
    if (dates)
        return stDateTime;
    if (times)
        return stTime;
    return stAlphabetic;
}

void TSortGrid::copyRows(const std::vector<std::pair<int, int>>& targetFromSource) {
    // The snapshot stands in for a temporary grid of the same size; it is released
    // with this frame on every path.
    std::vector<TStringList> snapshot(RowCount());
    for (const auto& [target, source] : targetFromSource) {
        TStringList& line = snapshot.at(source);
        if (line.Count() == 0)
            for (int col = 0; col < ColCount(); ++col)
                line.Add(Cells(col, source), Objects(col, source));
    }
    for (const auto& [target, source] : targetFromSource)
        Rows(target).Assign(snapshot.at(source));
}

void TSortGrid::SortRows(int col, const TSortOptions& sortOptions) {
    sortedList_.ClearEntries();
    ActiveSortOptions = sortOptions;
    ActiveSortFormat = format_;
    for (int row = FixedRows(); row < RowCount(); ++row)
        sortedList_.Add(Cells(col, row), row);
    try {
        sortedList_.Sort();
    } catch (...) {
        // No row has moved: a record of this sort would undo nothing but scramble.
        sortedList_.ClearEntries();
        throw;
    }

    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < sortedList_.Count(); ++i)
        moves.emplace_back(FixedRows() + i, sortedList_.GetEntry(i).OriginalRow);
    copyRows(moves);
    for (int i = 0; i < sortedList_.Count(); ++i)
        if (sortedList_.GetEntry(i).OriginalRow == savedRow_) {
            savedRow_ = FixedRows() + i;
            break;
        }

    // The current cell stays with its row's content.
    for (int i = 0; i < sortedList_.Count(); ++i) {
        if (sortedList_.GetEntry(i).OriginalRow == Row()) {
            MoveToCell(Col(), FixedRows() + i);
            break;
        }
    }
}

void TSortGrid::MoveToCell(int col, int row) {
    col = std::max(col, FixedCols());
    row = std::max(row, FixedRows());
    if (col >= ColCount() || row >= RowCount())
        throw GridError("Grid index out of range");
    if (SelectCell(col, row))
        SetCurrentCell(col, row, true, true);
}

void TSortGrid::Clear() {
    for (int col = 0; col < ColCount(); ++col)
        Cols(col).Clear();
    modified_ = false;
}

bool TSortGrid::CanRestoreOrder() {
    bool fits = sortedList_.Count() == RowCount() - FixedRows();
    // The fixed row count may have changed with the row count: every recorded row must
    // still be a non-fixed row, or the record is as stale as one of another length.
    for (int i = 0; fits && i < sortedList_.Count(); ++i) {
        const int original = sortedList_.GetEntry(i).OriginalRow;
        fits = original >= FixedRows() && original < RowCount();
    }
    if (!fits)
        sortedList_.ClearEntries();
    return fits;
}

void TSortGrid::RestoreOrder() {
    if (!CanRestoreOrder())
        return;
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < sortedList_.Count(); ++i)
        moves.emplace_back(sortedList_.GetEntry(i).OriginalRow, FixedRows() + i);
    copyRows(moves);
    if (savedRow_ >= FixedRows() && savedRow_ - FixedRows() < sortedList_.Count())
        savedRow_ = sortedList_.GetEntry(savedRow_ - FixedRows()).OriginalRow;
    const int originalRow = sortedList_.GetEntry(Row() - FixedRows()).OriginalRow;
    sortedList_.ClearEntries();
    MoveToCell(Col(), originalRow);
}

} // namespace pelmora
