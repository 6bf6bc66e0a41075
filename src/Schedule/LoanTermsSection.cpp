/*
 * Builds the page of rate changes and terms: a two-column list of rate changes with Add and Remove
 * buttons, four choices, and a count of interest-only payments. Each choice keeps its value as
 * item data, and its first item is the default. fillTexts reads that data, parses the string
 * values with the pelmora parsers, and passes the list and the count on as typed. clear puts every
 * choice back on its first item and isSet reports any choice that is not, so the order of the
 * items decides the defaults.
 */
#include "Schedule/LoanTermsSection.h"

#include "Schedule/FieldGrid.h"
#include "Schedule/ScheduleFields.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Items are pairs of text and data; the first item added becomes the current one and so is the
// choice's default.
QComboBox* newChoice(QWidget* parent,
                     std::initializer_list<std::pair<const char*, QVariant>> items) {
    auto* choice = new QComboBox(parent);
    // As narrow as the loan's fields: the list shows each choice whole when it opens.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(12);
    for (const auto& [text, data] : items)
        choice->addItem(QString::fromUtf8(text), data);
    return choice;
}

} // namespace

LoanTermsSection::LoanTermsSection(QWidget* parent)
    : InputSection(QStringLiteral("Rate changes and terms"), parent) {
    FieldGrid grid(box);
    auto* listCaption = new QLabel(QStringLiteral("&Rate changes"), box);
    grid.addWide(listCaption);
    addRateChange = new QPushButton(QStringLiteral("&Add"), box);
    removeRateChange = new QPushButton(QStringLiteral("Remo&ve"), box);
    rateChanges = newList({QStringLiteral("From payment or date"), QStringLiteral("Annual rate %")},
                          addRateChange, removeRateChange);
    rateChanges->setAccessibleName(QStringLiteral("Rate changes"));
    rateChanges->setAccessibleDescription(
        QStringLiteral("Each row a new annual rate, from a payment number (2 or later) or from "
                       "the first payment on or after a date written YYYY-MM-DD"));
    listCaption->setBuddy(rateChanges);
    grid.addWide(rateChanges);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addRateChange);
    buttons->addWidget(removeRateChange);
    buttons->addStretch();
    grid.addWide(buttons);

    // fillTexts parses these data strings, not the texts shown.
    afterRateChange = newChoice(
        box, {{"New payment", QStringLiteral("payment")}, {"New term", QStringLiteral("term")}});
    afterRateChange->setToolTip(QStringLiteral(
        "New payment: the payment is recomputed to repay the balance over the payments left. "
        "New term: the payment stays and the loan runs until a payment covers what is owed"));
    grid.add(QStringLiteral("Af&ter a rate change"), afterRateChange);

    // The data is the number of compoundings per year, read with toInt; 0 is the "With the
    // payments" item.
    compounding = newChoice(box, {{"With the payments", 0},
                                  {"Once a year", 1},
                                  {"Twice a year", 2},
                                  {"4 times a year", 4},
                                  {"12 times a year", 12},
                                  {"24 times a year", 24},
                                  {"26 times a year", 26},
                                  {"52 times a year", 52},
                                  {"360 times a year", 360},
                                  {"365 times a year", 365}});
    compounding->setToolTip(QStringLiteral(
        "How often a year the rate compounds: Canadian fixed-rate mortgages are quoted "
        "compounded twice a year, whatever the payment frequency"));
    grid.add(QStringLiteral("Co&mpounding"), compounding);
    // The base's notice goes under the compounding choice, so a notice shown on this page appears
    // there.
    grid.addWide(notice);

    interestOnly = newField(box);
    interestOnly->setPlaceholderText(QStringLiteral("none"));
    interestOnly->setToolTip(QStringLiteral(
        "The first payments pay the interest only; the level payment starts after them"));
    grid.add(QStringLiteral("I&nterest-only payments"), interestOnly);

    extraEffect = newChoice(box, {{"Shorten the term", QStringLiteral("term")},
                                  {"Lower the payment", QStringLiteral("payment")}});
    grid.add(QStringLiteral("&What extras do"), extraEffect);

    repayment = newChoice(box, {{"Level payments", QStringLiteral("level")},
                                {"Equal principal", QStringLiteral("equal-principal")}});
    grid.add(QStringLiteral("Re&payment"), repayment);

    watch(afterRateChange);
    watch(compounding);
    watch(interestOnly);
    watch(extraEffect);
    watch(repayment);
}

void LoanTermsSection::fillTexts(ScheduleFieldTexts& texts) const {
    // The list has two columns, so each row has two cells; a blank row is passed on as two empty
    // strings.
    for (const std::vector<std::string>& cells : listTexts(rateChanges))
        texts.rateChanges.push_back({cells[0], cells[1]});
    const auto data = [](const QComboBox* choice) {
        return choice->currentData().toString().toStdString();
    };
    // When the data does not parse, value_or keeps whatever value texts already holds.
    texts.afterRateChange =
        pelmora::parseAfterRateChange(data(afterRateChange)).value_or(texts.afterRateChange);
    // For example, "Twice a year" gives 2 and the first item gives 0.
    texts.compoundingPerYear = compounding->currentData().toInt();
    texts.interestOnly = interestOnly->text().toStdString();
    texts.extraEffect = pelmora::parseExtraEffect(data(extraEffect)).value_or(texts.extraEffect);
    texts.repayment = pelmora::parseRepayment(data(repayment)).value_or(texts.repayment);
}

void LoanTermsSection::clear() {
    rateChanges->setRowCount(0);
    // Setting index 0 raises changed() through currentIndexChanged wherever the index moves, but
    // it never raises edited().
    for (QComboBox* choice : {afterRateChange, compounding, extraEffect, repayment})
        choice->setCurrentIndex(0);
    interestOnly->clear();
}

bool LoanTermsSection::isSet() const {
    bool set = false;
    for (const std::vector<std::string>& cells : listTexts(rateChanges))
        for (const std::string& cell : cells)
            set = set || cell.find_first_not_of(' ') != std::string::npos;
    for (const QComboBox* choice : {afterRateChange, compounding, extraEffect, repayment})
        set = set || choice->currentIndex() != 0;
    return set || !interestOnly->text().trimmed().isEmpty();
}
