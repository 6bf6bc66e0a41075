#pragma once

// A page of further inputs of the schedule window (the calendar, the loan's terms, the
// fees). The loan's fields come first and stay simple: such a page is out of the way
// until its button under them is pressed, then it takes their place in the input column
// until "Back to the loan". Only one page shows at a time, so each page's Alt+letters
// need to differ only from the letters shown with it.
//
// Every field's default is the plain loan: a page left as it is changes no schedule.

#include <QWidget>

#include <optional>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct ScheduleFieldTexts;

class InputSection : public QWidget {
    Q_OBJECT
public:
    InputSection(const QString& title, QWidget* parent);

    // The page's texts and choices, for readScheduleFields.
    virtual void fillTexts(ScheduleFieldTexts& texts) const = 0;
    // Every field back to its default.
    virtual void clear() = 0;
    // Whether a field differs from its default.
    virtual bool isSet() const = 0;

    // The notice of the inputs read (none: hidden), on a page that places `notice`.
    void showNotice(const std::optional<std::string>& text);

    QPushButton* back = nullptr; // to the loan's fields
    QGroupBox* box = nullptr;    // the page's fields
    QLabel* notice = nullptr;

signals:
    void changed(); // a field changed, by the user or by a program: the schedule follows
    void edited();  // the user changed a field

protected:
    // Signals changed() and edited() for the user's edits of these.
    void watch(QLineEdit* field);
    void watch(QComboBox* field);
    // A list of rows the user adds and removes (like the one-off extras), its Add and
    // Remove buttons wired and its edits watched.
    QTableWidget* newList(const QStringList& headers, QPushButton* add, QPushButton* remove);
};

// A list's texts, one vector of cells a row ("" for an empty cell).
std::vector<std::vector<std::string>> listTexts(const QTableWidget* list);
// Fills a list with rows of cells.
void setListTexts(QTableWidget* list, const std::vector<std::vector<QString>>& rows);
// Tints the rows of a list that a problem is about.
void tintListRows(QTableWidget* list, const std::set<int>& rows);
