/*
 * Builds what every input page shares: a Back button row, the group box that the subclass fills,
 * and a hidden notice label that the subclass places. It turns edits of line edits, choices and
 * lists into two signals: changed() for any change the schedule must follow, and edited() for the
 * user's own edits. The free helpers read, refill and tint those lists while holding their signals
 * back.
 */
#include "Schedule/InputSection.h"

#include "Shared/FieldMarks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

InputSection::InputSection(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    back = new QPushButton(QStringLiteral("\u2039 Bac&k to the loan"), this);
    back->setAccessibleDescription(QStringLiteral("Shows the loan's fields again"));
    auto* top = new QHBoxLayout;
    top->addWidget(back);
    top->addStretch();
    column->addLayout(top);
    box = new QGroupBox(title, this);
    column->addWidget(box);
    column->addStretch();
    // Parented to the box but put in no layout, so it shows only where a subclass places it.
    notice = new QLabel(box);
    notice->setWordWrap(true);
    notice->hide();
}

void InputSection::showNotice(const std::optional<std::string>& text) {
    notice->setText(text ? QString::fromStdString(*text) : QString());
    notice->setVisible(text.has_value());
}

// textEdited fires for typing only, not for setText or clear, so a change a program makes to a
// line edit raises neither signal.
void InputSection::watch(QLineEdit* field) {
    connect(field, &QLineEdit::textEdited, this, &InputSection::changed);
    connect(field, &QLineEdit::textEdited, this, &InputSection::edited);
}

void InputSection::watch(QComboBox* field) {
    // currentIndexChanged fires for program changes too, such as clear() setting index 0, while
    // activated fires only when the user picks an item.
    connect(field, &QComboBox::currentIndexChanged, this, &InputSection::changed);
    connect(field, &QComboBox::activated, this, &InputSection::edited);
}

QTableWidget* InputSection::newList(const QStringList& headers, QPushButton* add,
                                    QPushButton* remove) {
    auto* list = new QTableWidget(0, static_cast<int>(headers.size()), box);
    list->setHorizontalHeaderLabels(headers);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    list->verticalHeader()->hide();
    list->setMinimumHeight(4 * list->fontMetrics().height() + 8);
    // itemChanged fires for any item change, including one a program makes, which is why
    // setListTexts and tintListRows block the list's signals.
    connect(list, &QTableWidget::itemChanged, this, &InputSection::changed);
    connect(list, &QTableWidget::itemChanged, this, &InputSection::edited);
    // The new row has no items yet, so inserting it raises no itemChanged; the schedule moves only
    // once a cell is typed into.
    connect(add, &QPushButton::clicked, list, [list] {
        const int row = list->rowCount();
        list->insertRow(row);
        list->setCurrentCell(row, 0);
        list->edit(list->model()->index(row, 0));
    });
    // removeRow raises no itemChanged, so both signals are emitted by hand; when there is no
    // current row, nothing happens.
    connect(remove, &QPushButton::clicked, this, [this, list] {
        const int row = list->currentRow();
        if (row >= 0) {
            list->removeRow(row);
            emit changed();
            emit edited();
        }
    });
    return list;
}

std::vector<std::vector<std::string>> listTexts(const QTableWidget* list) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (int column = 0; column < list->columnCount(); ++column) {
            const QTableWidgetItem* item = list->item(row, column);
            cells.push_back(item ? item->text().toStdString() : std::string());
        }
    }
    return rows;
}

void setListTexts(QTableWidget* list, const std::vector<std::vector<QString>>& rows) {
    const QSignalBlocker quiet(list); // one recompute for the whole list, by the caller
    list->setRowCount(0);
    for (const std::vector<QString>& cells : rows) {
        const int row = list->rowCount();
        list->insertRow(row);
        for (std::size_t column = 0; column < cells.size(); ++column)
            list->setItem(row, static_cast<int>(column), new QTableWidgetItem(cells[column]));
    }
}

void tintListRows(QTableWidget* list, const std::set<int>& rows) {
    const QSignalBlocker quiet(list);
    const QColor marked = markedColour(list->palette().color(QPalette::Base));
    for (int row = 0; row < list->rowCount(); ++row)
        for (int column = 0; column < list->columnCount(); ++column)
            if (QTableWidgetItem* item = list->item(row, column))
                item->setData(Qt::BackgroundRole, rows.count(row) ? QVariant(marked) : QVariant());
}
