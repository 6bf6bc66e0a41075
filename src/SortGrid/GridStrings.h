#pragma once

#include <QString>
#include <vector>

namespace pelmora {

class TStringGrid;

// An owned list of texts, each with an optional attached object (never owned).
class TStringList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const QString& Strings(int index) const { return items_.at(index).text; }
    void* Objects(int index) const { return items_.at(index).object; }
    void Add(const QString& text, void* object = nullptr) { items_.push_back({text, object}); }
    void Clear() { items_.clear(); }

private:
    struct Item {
        QString text;
        void* object;
    };
    std::vector<Item> items_;
};

// A live view of one row or one column of a grid. Reading goes to the grid's cells;
// Assign copies texts and objects cell by cell, up to the shorter of the two lists.
class TGridStrings {
public:
    enum Kind { Row, Column };
    TGridStrings(TStringGrid& grid, Kind kind, int index)
        : grid_(grid), kind_(kind), index_(index) {}

    int Count() const;
    QString Strings(int i) const;
    void* Objects(int i) const;
    void setStrings(int i, const QString& text);
    void setObjects(int i, void* object);

    void Assign(const TGridStrings& source);
    void Assign(const TStringList& source);
    // Every cell of the line gets an empty text and no object.
    void Clear();
    // First position whose text equals `text`, ignoring case under the locale's rules; -1 if none.
    int IndexOf(const QString& text) const;

private:
    TStringGrid& grid_;
    Kind kind_;
    int index_;
};

} // namespace pelmora
