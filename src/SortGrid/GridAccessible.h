#pragma once

namespace pelmora {

class TStringGrid;

// The grid as screen readers see it: a table whose rows and columns are the non-fixed
// ones, with the fixed rows as column headings and the fixed columns as row headings (the
// top-left fixed cell is the table's caption). Every cell is a child of the table, row by
// row, fixed cells included; the current cell is the focused child while the grid has the
// focus.

// Makes every grid known to accessibility from now on. Safe to call more than once.
void InstallGridAccessibility();

// A cell's text changed: its value (and name, which is its text) changed.
void NotifyGridCellChanged(TStringGrid& grid, int col, int row);
// The current cell moved, or the grid gained the focus: while the grid has the focus the
// current cell is the focused object.
void NotifyGridFocusCell(TStringGrid& grid);

} // namespace pelmora
