#pragma once

#include "SortGridTypes.h"

#include <QString>
#include <vector>

namespace pelmora {

// One row of the record of a sort: the sort column's text when the sort began and the
// row's index before it.
struct TSortedListEntry {
    QString Key;
    int OriginalRow = 0;
};

// The record of the last sort, in sorted order. It owns its entries.
class TSortedList {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    const TSortedListEntry& GetEntry(int index) const { return entries_.at(index); }
    void Add(const QString& key, int originalRow) { entries_.push_back({key, originalRow}); }
    void ClearEntries() { entries_.clear(); }
    // Orders the entries by CompareEntries under the ActiveSortOptions.
    void Sort();

private:
    std::vector<TSortedListEntry> entries_;
};

// The options of the running (or last) sort. CompareEntries reads them because the list
// sort calls it with nothing but two entries; sorts therefore never run concurrently.
extern TSortOptions ActiveSortOptions;

// -1/0/1 under ActiveSortOptions; equal keys (and keys that fail to convert under the
// style) fall back to the original row, whatever the direction, so ties keep their order.
int CompareEntries(const TSortedListEntry& first, const TSortedListEntry& second);

} // namespace pelmora
