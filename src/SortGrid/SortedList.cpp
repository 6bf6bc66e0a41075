#include "SortedList.h"

#include "SortValues.h"

namespace pelmora {

TSortOptions ActiveSortOptions;

namespace {

// Only a to z change: the keys are compared character code by character code.
QString upperAscii(QString text) {
    for (QChar& ch : text)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - ('a' - 'A'));
    return text;
}

template <typename T> int sign(T difference) {
    return (difference > 0) - (difference < 0);
}

template <typename T> int compareValues(T first, T second) {
    return first < second ? -1 : (first > second ? 1 : 0);
}

int primaryOrder(const QString& first, const QString& second) {
    const TSortOptions& options = ActiveSortOptions;
    try {
        switch (options.SortStyle) {
        case stNumeric:
            return compareValues(SortNumber(first, ActiveSortFormat),
                                 SortNumber(second, ActiveSortFormat));
        case stDateTime:
            return compareValues(SortDateTime(first, ActiveSortFormat),
                                 SortDateTime(second, ActiveSortFormat));
        case stTime:
            return compareValues(SortTime(first, ActiveSortFormat),
                                 SortTime(second, ActiveSortFormat));
        case stCustom:
            // Without a comparison every key ties and the rows keep their order.
            return options.SortCompare ? sign(options.SortCompare(first, second)) : 0;
        default:
            return sign(QString::compare(first, second, Qt::CaseSensitive));
        }
    } catch (const SortConversionError&) {
        return 0; // an unreadable value ties with its partner; the row order decides
    }
}

} // namespace

int CompareEntries(const TSortedListEntry& first, const TSortedListEntry& second) {
    const bool fold = !ActiveSortOptions.SortCaseSensitive;
    const int primary = fold ? primaryOrder(upperAscii(first.Key), upperAscii(second.Key))
                             : primaryOrder(first.Key, second.Key);
    if (primary == 0)
        return compareValues(first.OriginalRow, second.OriginalRow);
    return ActiveSortOptions.SortDirection == sdDescending ? -primary : primary;
}

// A bottom-up merge sort. Unreadable values tie with everything, so the comparison need
// not be transitive; a merge never reads outside its runs whatever the comparison says,
// and the entries stay untouched until the sorted copy is complete (a comparison that
// throws leaves the list as it was).
void TSortedList::Sort() {
    const std::size_t n = entries_.size();
    std::vector<TSortedListEntry> from = entries_;
    std::vector<TSortedListEntry> to(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                to[k++] = CompareEntries(from[j], from[i]) < 0 ? from[j++] : from[i++];
            while (i < mid)
                to[k++] = from[i++];
            while (j < hi)
                to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    entries_ = std::move(from);
}

} // namespace pelmora
