/*
 * Presents one row or one column of a TStringGrid as a flat list of texts with attached objects.
 * For a Row view, position i is column i of row index_; for a Column view, it is row i of column
 * index_. Count, reads and writes go to the grid on every call, so the view always shows the
 * grid's current cells and sizes.
 */
#include "GridStrings.h"

#include "StringGrid.h"

namespace pelmora {

int TGridStrings::Count() const {
    return kind_ == Row ? grid_.ColCount() : grid_.RowCount();
}

QString TGridStrings::Strings(int i) const {
    return kind_ == Row ? grid_.Cells(i, index_) : grid_.Cells(index_, i);
}

void* TGridStrings::Objects(int i) const {
    return kind_ == Row ? grid_.Objects(i, index_) : grid_.Objects(index_, i);
}

void TGridStrings::setStrings(int i, const QString& text) {
    if (kind_ == Row)
        grid_.setCells(i, index_, text);
    else
        grid_.setCells(index_, i, text);
}

void TGridStrings::setObjects(int i, void* object) {
    if (kind_ == Row)
        grid_.setObjects(i, index_, object);
    else
        grid_.setObjects(index_, i, object);
}

void TGridStrings::Assign(const TGridStrings& source) {
    // Taken through a copy: the source may be a crossing line of the same grid.
    TStringList copy;
    for (int i = 0; i < source.Count(); ++i)
        copy.Add(source.Strings(i), source.Objects(i));
    Assign(copy);
}

void TGridStrings::Assign(const TStringList& source) {
    // Only the shorter length is copied, and extra cells keep their content. For example, a 5-cell
    // row assigned a 3-item list changes only cells 0 to 2.
    const int n = std::min(Count(), source.Count());
    for (int i = 0; i < n; ++i) {
        setStrings(i, source.Strings(i));
        setObjects(i, source.Objects(i));
    }
}

void TGridStrings::Clear() {
    for (int i = 0; i < Count(); ++i) {
        setStrings(i, QString());
        setObjects(i, nullptr);
    }
}

int TGridStrings::IndexOf(const QString& text) const {
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(Strings(i), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace pelmora
