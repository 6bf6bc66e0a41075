// The schedule window's input column: the loan's fields and the extra payments, in a
// column that scrolls when the window is shorter than the fields, so the window's
// smallest size does not depend on how many sections the column holds.
#include "Schedule/ScheduleWindow.h"

#include "Schedule/FieldGrid.h"
#include "Shared/DateTyping.h"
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

QWidget* ScheduleWindow::buildInputs() {
    auto* panel = new QWidget;
    loanPage_ = new QWidget(panel);
    // Zero margins, because loanPage_ sits inside the panel's own column layout (made in
    // buildInputPages), which already supplies the outer margins.
    inputColumn_ = new QVBoxLayout(loanPage_);
    inputColumn_->setContentsMargins(0, 0, 0, 0);

    auto* loanBox = new QGroupBox(QStringLiteral("Loan"), panel);
    FieldGrid grid(loanBox);
    loan = newField(loanBox);
    grid.add(QStringLiteral("&Loan"), loan, QStringLiteral("U.S.D"));
    frequency = new QComboBox(loanBox);
    for (const pelmora::FrequencyItem& item : pelmora::kFrequencyItems)
        frequency->addItem(QString::fromLatin1(item.listText), QString::fromLatin1(item.frek));
    // The list opens on kStartFrequencyItem, not necessarily its first entry.
    frequency->setCurrentIndex(pelmora::kStartFrequencyItem);
    grid.add(QStringLiteral("Fre&quency"), frequency);
    payments = newField(loanBox);
    grid.add(QStringLiteral("N&umber of payments"), payments);
    rate = newField(loanBox);
    grid.add(QStringLiteral("Annual &rate"), rate, QStringLiteral("%"));
    payment = newField(loanBox);
    payment->setPlaceholderText(QStringLiteral("the level payment"));
    grid.add(QStringLiteral("&Payment"), payment, QStringLiteral("U.S.D"));
    loanDate = new QDateEdit(QDate::currentDate(), loanBox);
    loanDate->setCalendarPopup(true);
    loanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    takeTypedDates(loanDate);
    grid.add(QStringLiteral("Loan &date"), loanDate);
    timing = new QComboBox(loanBox);
    // Index 0 is end of period and index 1 is beginning of period, in the order they are added.
    timing->addItem(QStringLiteral("End of period"));
    timing->addItem(QStringLiteral("Beginning of period"));
    grid.add(QStringLiteral("Payments a&t"), timing);
    // The calendar's inputs belong with the loan date, out of the way until opened.
    openCalendar = new QPushButton(loanBox);
    grid.addWide(openCalendar);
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
    // Starts with no rows; the Add and Remove buttons below are the way rows are made and removed.
    lumps = new QTableWidget(0, 2, extraBox);
    lumps->setHorizontalHeaderLabels({QStringLiteral("Payment no."), QStringLiteral("Amount")});
    lumps->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lumps->verticalHeader()->hide();
    // About four text lines plus 8 pixels, so a few rows stay visible even while the table is
    // empty; with a 16-pixel font that is 72 pixels.
    lumps->setMinimumHeight(4 * lumps->fontMetrics().height() + 8);
    lumps->setAccessibleName(QStringLiteral("One-off extras"));
    lumps->setAccessibleDescription(QStringLiteral(
        "Extra amounts paid once, each with the payment whose number is in its row"));
    // The caption's &x mnemonic moves focus to the table.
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
    // Like openCalendar, these buttons get their text from showPageMarks.
    openTerms = new QPushButton(loanPage_);
    openFees = new QPushButton(loanPage_);
    auto* pageButtons = new QHBoxLayout;
    pageButtons->addWidget(openTerms);
    pageButtons->addWidget(openFees);
    pageButtons->addStretch();
    inputColumn_->addLayout(pageButtons);
    openPaid = new QPushButton(loanPage_);
    auto* paidButtons = new QHBoxLayout;
    paidButtons->addWidget(openPaid);
    paidButtons->addStretch();
    inputColumn_->addLayout(paidButtons);
    // The stretch keeps the sections at the top when the scroll area is taller than they are.
    inputColumn_->addStretch();

    // Maps each ScheduleField to the widget that edits it; assigning replaces any earlier
    // contents, and buildInputPages later adds the pages' fields.
    fields_ = {{ScheduleField::Loan, loan},
               {ScheduleField::Payments, payments},
               {ScheduleField::Rate, rate},
               {ScheduleField::Payment, payment},
               {ScheduleField::ExtraAmount, extraAmount},
               {ScheduleField::ExtraFrom, extraFrom},
               {ScheduleField::ExtraTo, extraTo},
               {ScheduleField::Lump, lumps}};

    panel->setObjectName(QStringLiteral("inputs"));
    // The widest minimum width among the loan page and the four further pages.
    const int widest = buildInputPages(panel);
    // The column scrolls up and down; its width is the fields' own, so nothing in it is
    // cut off at the side.
    inputScroll_ = new QScrollArea(this);
    inputScroll_->setWidget(panel);
    // Lets the panel follow the viewport's size, so the vertical scroll bar appears only when the
    // viewport is shorter than the panel's minimum height.
    inputScroll_->setWidgetResizable(true);
    inputScroll_->setFrameShape(QFrame::NoFrame);
    inputScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the widest page plus a vertical scroll bar, so the bar's arrival takes no width
    // from the fields; for example 320 + 15 gives a 335-pixel minimum.
    inputScroll_->setMinimumWidth(widest + inputScroll_->verticalScrollBar()->sizeHint().width());
    // Tab stops at the column itself (its keys scroll it): a screen reader names it.
    inputScroll_->setAccessibleName(QStringLiteral("Inputs"));
    return inputScroll_;
}
