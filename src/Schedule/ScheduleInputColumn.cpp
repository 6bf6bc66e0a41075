// The schedule window's input column: the loan's fields and the extra payments, in a
// column that scrolls when the window is shorter than the fields, so the window's
// smallest size does not depend on how many sections the column holds.
#include "Schedule/ScheduleWindow.h"

#include "Shared/FieldMarks.h"
#include "core/Frequencies.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using pelmora::ScheduleField;

namespace {

// Caption and field on one line, a unit after the field where it has one. The caption's
// "&" gives the field its Alt+letter; the problems go to the list above the table, so
// nothing under the field appears or goes while typing.
class FieldGrid {
public:
    explicit FieldGrid(QGroupBox* box) : box_(box), grid_(new QGridLayout(box)) {
        grid_->setColumnStretch(1, 1);
    }
    void add(const QString& caption, QWidget* field, const QString& unit = {}) {
        auto* captionLabel = new QLabel(caption, box_);
        captionLabel->setBuddy(field);
        grid_->addWidget(captionLabel, row_, 0);
        grid_->addWidget(field, row_, 1);
        if (!unit.isEmpty())
            grid_->addWidget(new QLabel(unit, box_), row_, 2);
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        ++row_;
    }
    void addWide(QWidget* widget) { grid_->addWidget(widget, row_++, 0, 1, 3); }
    void addWide(QLayout* layout) { grid_->addLayout(layout, row_++, 0, 1, 3); }

private:
    QGroupBox* box_;
    QGridLayout* grid_;
    int row_ = 0;
};

QLineEdit* newField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // Room for a loan in the millions with its groups; the column scrolls beyond that.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999.99")) +
                           field->fontMetrics().height() + 12);
    return field;
}

} // namespace

QWidget* ScheduleWindow::buildInputs() {
    auto* panel = new QWidget;
    inputColumn_ = new QVBoxLayout(panel);

    auto* loanBox = new QGroupBox(QStringLiteral("Loan"), panel);
    FieldGrid grid(loanBox);
    loan = newField(loanBox);
    grid.add(QStringLiteral("&Loan"), loan, QStringLiteral("U.S.D"));
    frequency = new QComboBox(loanBox);
    for (const pelmora::FrequencyItem& item : pelmora::kFrequencyItems)
        frequency->addItem(QString::fromLatin1(item.listText), QString::fromLatin1(item.frek));
    frequency->setCurrentIndex(pelmora::kStartFrequencyItem);
    grid.add(QStringLiteral("Fre&quency"), frequency);
    payments = newField(loanBox);
    grid.add(QStringLiteral("&Number of payments"), payments);
    rate = newField(loanBox);
    grid.add(QStringLiteral("Annual &rate"), rate, QStringLiteral("%"));
    payment = newField(loanBox);
    payment->setPlaceholderText(QStringLiteral("the level payment"));
    grid.add(QStringLiteral("&Payment"), payment, QStringLiteral("U.S.D"));
    loanDate = new QDateEdit(QDate::currentDate(), loanBox);
    loanDate->setCalendarPopup(true);
    loanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    grid.add(QStringLiteral("Loan &date"), loanDate);
    timing = new QComboBox(loanBox);
    timing->addItem(QStringLiteral("End of period"));
    timing->addItem(QStringLiteral("Beginning of period"));
    grid.add(QStringLiteral("Payments a&t"), timing);
    inputColumn_->addWidget(loanBox);

    auto* extraBox = new QGroupBox(QStringLiteral("Extra payments"), panel);
    FieldGrid extras(extraBox);
    extraAmount = newField(extraBox);
    extraAmount->setPlaceholderText(QStringLiteral("none"));
    extras.add(QStringLiteral("&With every payment"), extraAmount, QStringLiteral("U.S.D"));
    extraFrom = newField(extraBox);
    extraFrom->setPlaceholderText(QStringLiteral("1"));
    extras.add(QStringLiteral("Fro&m payment"), extraFrom);
    extraTo = newField(extraBox);
    extraTo->setPlaceholderText(QStringLiteral("the last"));
    extras.add(QStringLiteral("T&o payment"), extraTo);

    auto* lumpCaption = new QLabel(QStringLiteral("One-off e&xtras"), extraBox);
    extras.addWide(lumpCaption);
    lumps = new QTableWidget(0, 2, extraBox);
    lumps->setHorizontalHeaderLabels({QStringLiteral("Payment no."), QStringLiteral("Amount")});
    lumps->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lumps->verticalHeader()->hide();
    lumps->setMinimumHeight(4 * lumps->fontMetrics().height() + 8);
    lumps->setAccessibleName(QStringLiteral("One-off extras"));
    lumps->setAccessibleDescription(QStringLiteral(
        "Extra amounts paid once, each with the payment whose number is in its row"));
    lumpCaption->setBuddy(lumps);
    extras.addWide(lumps);
    auto* buttons = new QHBoxLayout;
    addLump = new QPushButton(QStringLiteral("&Add"), extraBox);
    removeLump = new QPushButton(QStringLiteral("Remo&ve"), extraBox);
    buttons->addWidget(addLump);
    buttons->addWidget(removeLump);
    buttons->addStretch();
    extras.addWide(buttons);
    inputColumn_->addWidget(extraBox);
    inputColumn_->addStretch();

    fields_ = {{ScheduleField::Loan, loan},
               {ScheduleField::Payments, payments},
               {ScheduleField::Rate, rate},
               {ScheduleField::Payment, payment},
               {ScheduleField::ExtraAmount, extraAmount},
               {ScheduleField::ExtraFrom, extraFrom},
               {ScheduleField::ExtraTo, extraTo},
               {ScheduleField::Lump, lumps}};

    panel->setObjectName(QStringLiteral("inputs"));
    // The column scrolls up and down; its width is the fields' own, so nothing in it is
    // cut off at the side.
    inputScroll_ = new QScrollArea(this);
    inputScroll_->setWidget(panel);
    inputScroll_->setWidgetResizable(true);
    inputScroll_->setFrameShape(QFrame::NoFrame);
    inputScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inputScroll_->setMinimumWidth(panel->minimumSizeHint().width() +
                                  inputScroll_->verticalScrollBar()->sizeHint().width());
    return inputScroll_;
}
