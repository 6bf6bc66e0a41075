// Input: the in-place editor, focus, mouse and keys.
#include "StringGrid.h"

#include "GridAccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace pelmora {

namespace {

TMouseButton mouseButton(Qt::MouseButton button) {
    // Any button other than right or middle, including extra buttons, is reported as the left
    // button.
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

// ---- The in-place editor -------------------------------------------------------------------

bool TStringGrid::EditorMode() const {
    // The editor is made on first use, so before that the grid is never in editor mode.
    return editor_ && !editor_->isHidden();
}

void TStringGrid::setEditorMode(bool on) {
    if (on)
        ShowEditor();
    else
        HideEditor();
}

void TStringGrid::ShowEditor() {
    // Without goEditing, nothing happens.
    if (!(options_ & goEditing))
        return;
    if (!editor_) {
        // The editor is a child of the viewport, so the viewport coordinates from CellRect place
        // it directly. The event filter lets the grid see the keys typed into it.
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        editor_->hide();
        editor_->installEventFilter(this);
        // Every change is stored at once, so the cell always holds what the editor shows.
        connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
            guarded([&] { SetEditText(current_.X, current_.Y, text); });
        });
    }
    // The text is loaded only when the editor opens, so calling ShowEditor again keeps what the
    // user has typed; the text from this moment is what Escape restores.
    if (!EditorMode()) {
        editorOriginal_ = GetEditText(current_.X, current_.Y);
        editor_->setText(editorOriginal_);
    }
    placeEditor();
    editor_->show();
    editor_->selectAll();
    // Focus goes to the editor only when the grid already has it, so opening the editor from code
    // does not take focus from another widget.
    if (Focused())
        editor_->setFocus();
}

void TStringGrid::HideEditor() {
    // No text is written back here: textEdited has already stored every change.
    if (!EditorMode())
        return;
    // Focus goes back to the grid first; hiding a focused editor would pass it elsewhere.
    if (editor_->hasFocus())
        setFocus();
    editor_->hide();
    viewport()->update();
}

void TStringGrid::placeEditor() {
    // When the current cell is scrolled out of view, CellRect is empty and the editor gets an
    // empty geometry.
    if (EditorMode())
        editor_->setGeometry(CellRect(current_.X, current_.Y));
}

QString TStringGrid::GetEditText(int col, int row) {
    // By default the text to edit is the cell's own text.
    return Cells(col, row);
}

void TStringGrid::SetEditText(int col, int row, const QString& value) {
    // The cell is stored before the owner's OnSetEditText handler runs, so the handler reads the
    // new value from the cell.
    setCells(col, row, value);
    if (OnSetEditText)
        OnSetEditText(col, row, value);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the editor are intercepted; everything else gets the base handling.
    if (watched != editor_ || event->type() != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        guarded([&] {
            // Edits are stored as they happen, so Escape must write the original back to the cell
            // as well as to the editor.
            editor_->setText(editorOriginal_);
            SetEditText(current_.X, current_.Y, editorOriginal_);
            if (!(options_ & goAlwaysShowEditor))
                HideEditor();
        });
        return true;
    // These keys go to the grid and are consumed. Return and Enter carry the carriage-return text
    // that KeyPress uses to close the editor. Left, Right, Home and End stay in the editor to move
    // its cursor.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyPressEvent(key);
        return true;
    case Qt::Key_Tab:
    // Without goTabs, Tab is left to the editor and the normal focus chain.
    case Qt::Key_Backtab:
        if (options_ & goTabs) {
            keyPressEvent(key);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- Focus -------------------------------------------------------------------------------

bool TStringGrid::Focused() const {
    // Focus in the editor counts as focus in the grid, so painting and focus tracking treat the
    // two as one.
    return hasFocus() || (editor_ && editor_->hasFocus());
}

bool TStringGrid::ownsFocusWidget(const QWidget* widget) const {
    // A null widget is never owned.
    return widget && (widget == this || widget == viewport() || widget == editor_);
}

// Focus moving between the grid and its editor is no change for the owner; focus lost
// with the window (another window became active) comes back with it and is no change
// either.
void TStringGrid::focusMoved(QWidget* /*old*/, QWidget* now) {
    const bool inside = ownsFocusWidget(now);
    // No widget focused while the active window is another one means the window was left.
    // hasFocus_ then stays set, so no DoExit and later no second DoEnter are reported.
    const bool windowLeft = !now && QApplication::activeWindow() != window();
    // hasFocus_ keeps focus moving between the grid, its viewport and its editor from calling
    // DoEnter or DoExit again.
    if (inside && !hasFocus_) {
        hasFocus_ = true;
        viewport()->update();
        NotifyGridFocusCell(*this);
        DoEnter();
    } else if (!inside && !windowLeft && hasFocus_) {
        hasFocus_ = false;
        viewport()->update();
        DoExit();
    }
}

void TStringGrid::DoEnter() {
    // The editor opens on entry only when both goEditing and goAlwaysShowEditor are set.
    if ((options_ & goEditing) && (options_ & goAlwaysShowEditor))
        ShowEditor();
    if (OnEnter)
        OnEnter();
}

void TStringGrid::DoExit() {
    if (OnExit)
        OnExit();
}

bool TStringGrid::focusNextPrevChild(bool next) {
    // With goTabs the Tab key moves between cells instead of leaving the grid.
    if (options_ & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// ---- Events of the owner ----------------------------------------------------------------------

bool TStringGrid::SelectCell(int col, int row) {
    // With no OnSelectCell handler every cell is accepted; a handler vetoes by setting the flag to
    // false.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    return canSelect;
}

void TStringGrid::Click() {
    if (OnClick)
        OnClick();
}

void TStringGrid::DblClick() {
    if (OnDblClick)
        OnDblClick();
}

// These do nothing here. Resize runs after each resizeEvent, and the two Changed methods run when
// a sizing drag ends.
void TStringGrid::Resize() {}
void TStringGrid::ColWidthsChanged() {}
void TStringGrid::RowHeightsChanged() {}
void TStringGrid::SizeChanged(int, int) {}

// ---- Mouse -----------------------------------------------------------------------------------

TShiftState TStringGrid::shiftState(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    // Keyboard modifiers and held mouse buttons are folded into one TShiftState set.
    TShiftState shift;
    if (mods & Qt::ShiftModifier)
        shift |= ssShift;
    if (mods & Qt::AltModifier)
        shift |= ssAlt;
    if (mods & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    guarded([&] {
        // Focus is taken before MouseDown so the grid already counts as focused there, and
        // ShowEditor can then hand focus to the editor.
        if (!Focused() && (focusPolicy() & Qt::ClickFocus))
            setFocus(Qt::MouseFocusReason);
        const QPoint pos = event->position().toPoint();
        MouseDown(mouseButton(event->button()), shiftState(event->modifiers(), event->buttons()),
                  pos.x(), pos.y());
    });
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    guarded([&] {
        const QPoint pos = event->position().toPoint();
        // Qt sends this event in place of the second press, so the first press has already moved
        // the current cell. The ssDouble flag routes MouseDown to its double-click branch.
        MouseDown(mouseButton(event->button()),
                  shiftState(event->modifiers(), event->buttons()) | ssDouble, pos.x(), pos.y());
    });
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    guarded([&] {
        const QPoint pos = event->position().toPoint();
        MouseMove(shiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
    });
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    guarded([&] {
        const QPoint pos = event->position().toPoint();
        // The released button is no longer held: the state shows what else is.
        MouseUp(mouseButton(event->button()), shiftState(event->modifiers(), event->buttons()),
                pos.x(), pos.y());
    });
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A left double-click on the current cell opens the editor when goEditing is set. A single
    // left press takes a sizing edge first; otherwise a non-fixed cell becomes current. Shift with
    // goRangeSelect extends from the kept anchor, and a plain click on the cell that was already
    // current opens the editor. Presses on headings or outside the cells change nothing, but
    // OnMouseDown still runs for every button.
    if (button == mbLeft && (shift & ssDouble)) {
        DblClick();
        if ((options_ & goEditing) && MouseCoord(x, y) == current_)
            ShowEditor();
    } else if (button == mbLeft) {
        Qt::Orientation orientation;
        const int line = sizingLine(x, y, orientation);
        if (line >= 0) {
            gridState_ = orientation == Qt::Horizontal ? gsColSizing : gsRowSizing;
            sizingIndex_ = line;
        } else {
            const TGridCoord cell = MouseCoord(x, y);
            if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
                // This is recorded before the move, since afterwards the clicked cell is always
                // current.
                const bool wasCurrent = cell == current_;
                const bool extend = (shift & ssShift) && (options_ & goRangeSelect);
                MoveCurrent(cell.X, cell.Y, !extend, true);
                // gsSelecting lets the following MouseMove calls extend the selection until
                // MouseUp.
                if (options_ & goRangeSelect)
                    gridState_ = gsSelecting;
                if (wasCurrent && !extend && (options_ & goEditing))
                    ShowEditor();
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(button, shift, x, y);
}

void TStringGrid::MouseMove(TShiftState /*shift*/, int x, int y) {
    // Sizing sets the size from the line's start to the pointer, at least 1; for example, a column
    // starting at 65 dragged to x = 150 gets width 85. Scrolling limits are not recomputed until
    // MouseUp. While selecting, points outside the cells are ignored and heading cells are pulled
    // onto the first non-fixed line. With no drag, only the cursor shape changes.
    switch (gridState_) {
    case gsColSizing: {
        const int left = columnLeft(sizingIndex_);
        if (left >= 0) {
            colWidths_[sizingIndex_] = std::max(1, x - left);
            viewport()->update();
        }
        break;
    }
    case gsRowSizing: {
        const int top = rowTop(sizingIndex_);
        if (top >= 0) {
            rowHeights_[sizingIndex_] = std::max(1, y - top);
            viewport()->update();
        }
        break;
    }
    case gsSelecting: {
        TGridCoord cell = MouseCoord(x, y);
        if (cell.X < 0 || cell.Y < 0)
            break;
        cell.X = std::max(cell.X, fixedCols_);
        cell.Y = std::max(cell.Y, fixedRows_);
        if (!(cell == current_))
            MoveCurrent(cell.X, cell.Y, false, true);
        break;
    }
    default: {
        Qt::Orientation orientation;
        if (sizingLine(x, y, orientation) >= 0)
            viewport()->setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor
                                                                : Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
    }
    }
}

void TStringGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TGridState state = gridState_;
    // The state is reset before any work, so the drag ends even if the calls below throw.
    gridState_ = gsNormal;
    if (state == gsColSizing || state == gsRowSizing) {
        // The sizes have changed, so the top-left limit, the bar ranges and the editor's place are
        // all recomputed.
        clampTopLeft();
        updateScrollRanges();
        placeEditor();
        if (state == gsColSizing)
            ColWidthsChanged();
        else
            RowHeightsChanged();
    }
    if (OnMouseUp)
        OnMouseUp(button, shift, x, y);
}

// ---- Keyboard ------------------------------------------------------------------------------

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    guarded([&] {
        // KeyDown and KeyPress take references, so the key and character are copied; changes they
        // make are dropped. A key event carries no mouse buttons, so the held buttons are read
        // from QApplication.
        int key = event->key();
        KeyDown(key, shiftState(event->modifiers(), QApplication::mouseButtons()));
        // Each character of the key's text goes through KeyPress after KeyDown.
        for (QChar ch : event->text()) {
            QChar typed = ch;
            KeyPress(typed);
        }
    });
    // Every key is accepted, so none passes on to the parent widget.
    event->accept();
}

void TStringGrid::KeyDown(int& key, TShiftState shift) {
    const bool ctrl = shift & ssCtrl;
    int col = current_.X;
    int row = current_.Y;
    // Each case computes a target cell, which is then clamped. For example, PageDown on row 3 with
    // 10 rows fully in view aims at row 13, and the clamp stops it at the last row. Home goes to
    // the first non-fixed column, End to the last column, and Ctrl also moves the row. Other keys
    // return early.
    switch (key) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_PageUp:
        row -= std::max(1, VisibleRowCount());
        break;
    case Qt::Key_PageDown:
        row += std::max(1, VisibleRowCount());
        break;
    case Qt::Key_Home:
        col = fixedCols_;
        if (ctrl)
            row = fixedRows_;
        break;
    case Qt::Key_End:
        col = colCount_ - 1;
        if (ctrl)
            row = rowCount_ - 1;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (!(options_ & goTabs))
            return;
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, and both go backwards.
        const bool back = key == Qt::Key_Backtab || (shift & ssShift);
        col += back ? -1 : 1;
        // Tab wraps to the start of the next row, and Backtab to the end of the previous row. Past
        // the last or first row nothing moves. A Tab move always resets the anchor.
        if (col >= colCount_) {
            col = fixedCols_;
            ++row;
        } else if (col < fixedCols_) {
            col = colCount_ - 1;
            --row;
        }
        if (row < fixedRows_ || row >= rowCount_)
            return;
        MoveCurrent(col, row, true, true);
        return;
    }
    case Qt::Key_F2:
        ShowEditor();
        return;
    default:
        return;
    }
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    // After clamping, a key that cannot move, such as Up on the first row, calls neither
    // SelectCell nor Click.
    if (col == current_.X && row == current_.Y)
        return;
    const bool extend = (shift & ssShift) && (options_ & goRangeSelect);
    MoveCurrent(col, row, !extend, true);
}

void TStringGrid::KeyPress(QChar& key) {
    // Without goEditing, characters do nothing.
    if (!(options_ & goEditing))
        return;
    // Enter opens a closed editor, and closes an open one unless goAlwaysShowEditor keeps it open.
    if (key == QChar('\r')) {
        if (!EditorMode())
            ShowEditor();
        else if (!(options_ & goAlwaysShowEditor))
            HideEditor();
        return;
    }
    if (!EditorMode() && key.isPrint()) {
        // The typed character replaces the cell's text, as typing over a selection does.
        ShowEditor();
        if (EditorMode()) {
            // setText does not emit textEdited, so the replacement is stored in the cell by hand.
            editor_->setText(QString(key));
            SetEditText(current_.X, current_.Y, editor_->text());
        }
    }
}

} // namespace pelmora
