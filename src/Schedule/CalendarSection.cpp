/*
 * Builds the "Dates and rounding" section: a day count, a first payment date, a rounding rule, two
 * choices for the odd first period each with a line saying what the choice does, and a payoff
 * date, each watched for changes. Every list item carries a core name as its data, and fillTexts
 * parses that data back into the core's enums, falling back to each list's first choice. clear()
 * returns every control to its first item or empty text, exactly what isSet() treats as unset, so
 * the first item of each list has to stay the default.
 */
#include "Schedule/CalendarSection.h"

#include "Schedule/FieldGrid.h"
#include "Schedule/ScheduleFields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <utility>
#include <vector>

using pelmora::DayCount;
using pelmora::RoundingRule;

CalendarSection::CalendarSection(QWidget* parent)
    : InputSection(QStringLiteral("Dates and rounding"), parent) {
    FieldGrid grid(box);
    dayCount = new QComboBox(box);
    // As narrow as the loan's fields: the list shows each choice whole when it opens.
    dayCount->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Twelve characters wide at least, the same minimum every combo box here uses.
    dayCount->setMinimumContentsLength(12);
    // Periodic comes first: clear() selects index 0, isSet() counts it as unset and fillTexts
    // falls back to it.
    const std::pair<DayCount, const char*> counts[] = {
        {DayCount::Periodic, "Periodic"},          {DayCount::Thirty360, "30/360"},
        {DayCount::Actual365, "Actual/365"},       {DayCount::Actual360, "Actual/360"},
        {DayCount::ActualActual, "Actual/actual"},
    };
    for (const auto& [count, text] : counts)
        dayCount->addItem(QString::fromLatin1(text), QString::fromLatin1(dayCountName(count)));
    dayCount->setToolTip(QStringLiteral(
        "How each period's interest is counted: periodic charges every period the same "
        "share of the annual rate; the others charge it by the days between the dates"));
    // The '&' marks the mnemonic letter of the caption, as in every caption of this section.
    grid.add(QStringLiteral("&Day count"), dayCount);

    firstPayment = newField(box);
    firstPayment->setPlaceholderText(QStringLiteral("one period after the loan date"));
    firstPayment->setToolTip(QStringLiteral(
        "YYYY-MM-DD: the first period runs from the loan date to this date, shorter or "
        "longer than the others"));
    grid.add(QStringLiteral("Fi&rst payment date"), firstPayment);

    rounding = new QComboBox(box);
    rounding->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    rounding->setMinimumContentsLength(12);
    // HalfAway is first to match fillTexts' fallback and the unset state of isSet().
    const std::pair<RoundingRule, const char*> rules[] = {
        {RoundingRule::HalfAway, "Halves away from zero"},
        {RoundingRule::HalfEven, "Halves to the even cent"},
        {RoundingRule::Down, "Down (toward zero)"},
        {RoundingRule::Up, "Up (away from zero)"},
    };
    for (const auto& [rule, text] : rules)
        rounding->addItem(QString::fromLatin1(text), QString::fromLatin1(roundingRuleName(rule)));
    rounding->setToolTip(QStringLiteral("How each period's interest and the level payment "
                                        "are rounded to the cent"));
    grid.add(QStringLiteral("R&ounding"), rounding);

    // The odd first period: a choice and one line under it on what the choice does.
    const auto choiceWithLine = [&](QComboBox*& combo, QLabel*& line, const QString& caption,
                                    const std::vector<std::pair<const char*, const char*>>& items,
                                    const std::vector<const char*>& lines) {
        combo = new QComboBox(box);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
        for (const auto& [text, name] : items)
            combo->addItem(QString::fromLatin1(text), QString::fromLatin1(name));
        grid.add(caption, combo);
        line = new QLabel(box);
        line->setWordWrap(true);
        grid.addWide(line);
        // lines is captured by copy, so the texts outlive this call; lines[index] needs as many
        // lines as items, which both calls give (four and four, three and three).
        const auto follow = [combo, line, lines] {
            const int index = combo->currentIndex();
            // An index of -1, an empty list, gives an empty line instead of indexing out of range.
            line->setText(index >= 0 ? QString::fromLatin1(lines[static_cast<std::size_t>(index)])
                                     : QString());
            combo->setAccessibleDescription(line->text());
        };
        // The line is the connection's context, so the connection ends when the line is destroyed.
        connect(combo, &QComboBox::currentIndexChanged, line, follow);
        // Run once now, so the first item's line shows before any choice is made.
        follow();
    };
    // "level" is index 0, the same choice fillTexts falls back to.
    choiceWithLine(oddInterest, oddInterestLine, QStringLiteral("Odd i&nterest"),
                   {{"Level payment", "level"},
                    {"With the first payment", "first"},
                    {"Paid on the loan date", "closing"},
                    {"With the last payment", "last"}},
                   {"The payment repays the loan exactly over the periods as they fall; the "
                    "last differs by cents",
                    "The odd days' interest is added to the first payment (taken off when the "
                    "first period is short)",
                    "The odd days' interest is paid on the loan date; regular periods follow",
                    "The payment of equal periods; the last payment takes up the difference"});
    choiceWithLine(
        oddDays, oddDaysLine, QStringLiteral("Odd d&ays counted"),
        {{"Share of the period", "period"}, {"Days / 365", "365"}, {"Days / 360", "360"}},
        {"Under periodic: the period rate times the odd days over the regular "
         "period's days",
         "Under periodic: simple interest, the annual rate times the odd days / 365",
         "Under periodic: simple interest, the annual rate times the odd days / 360"});

    payoff = newField(box);
    payoff->setPlaceholderText(QStringLiteral("no payoff quote"));
    payoff->setToolTip(QStringLiteral(
        "YYYY-MM-DD: what clears the loan on that date joins the totals: the balance after "
        "the payments due before it, the interest accrued since and the per diem"));
    grid.add(QStringLiteral("&Payoff on"), payoff);

    // The notice is placed last, under the payoff date.
    grid.addWide(notice);

    watch(dayCount);
    watch(firstPayment);
    watch(rounding);
    watch(oddInterest);
    watch(oddDays);
    watch(payoff);
}

void CalendarSection::fillTexts(ScheduleFieldTexts& texts) const {
    // Data that no longer parses falls back to Periodic rather than failing, as each choice below
    // falls back to its first item.
    texts.dayCount = pelmora::parseDayCount(dayCount->currentData().toString().toStdString())
                         .value_or(DayCount::Periodic);
    // Passed as typed, without trimming, though isSet() ignores surrounding spaces.
    texts.firstPayment = firstPayment->text().toStdString();
    texts.rounding = pelmora::parseRoundingRule(rounding->currentData().toString().toStdString())
                         .value_or(RoundingRule::HalfAway);
    texts.oddInterest =
        pelmora::parseOddInterest(oddInterest->currentData().toString().toStdString())
            .value_or(pelmora::OddInterest::Level);
    texts.oddDays = pelmora::parseOddDays(oddDays->currentData().toString().toStdString())
                        .value_or(pelmora::OddDays::Period);
    texts.payoff = payoff->text().toStdString();
}

// Setting index 0 fires currentIndexChanged, so each odd period's line follows back to its first
// text.
void CalendarSection::clear() {
    dayCount->setCurrentIndex(0);
    firstPayment->clear();
    rounding->setCurrentIndex(0);
    oddInterest->setCurrentIndex(0);
    oddDays->setCurrentIndex(0);
    payoff->clear();
}

// A date field holding only spaces counts as unset.
bool CalendarSection::isSet() const {
    return dayCount->currentIndex() != 0 || !firstPayment->text().trimmed().isEmpty() ||
           rounding->currentIndex() != 0 || oddInterest->currentIndex() != 0 ||
           oddDays->currentIndex() != 0 || !payoff->text().trimmed().isEmpty();
}
