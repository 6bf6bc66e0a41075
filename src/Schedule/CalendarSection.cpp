#include "Schedule/CalendarSection.h"

#include "Schedule/FieldGrid.h"
#include "Schedule/ScheduleFields.h"

#include <QComboBox>
#include <QLineEdit>

using pelmora::DayCount;
using pelmora::RoundingRule;

CalendarSection::CalendarSection(QWidget* parent)
    : InputSection(QStringLiteral("Dates and rounding"), parent) {
    FieldGrid grid(box);
    dayCount = new QComboBox(box);
    // As narrow as the loan's fields: the list shows each choice whole when it opens.
    dayCount->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dayCount->setMinimumContentsLength(12);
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

    grid.addWide(notice);

    watch(dayCount);
    watch(firstPayment);
    watch(rounding);
}

void CalendarSection::fillTexts(ScheduleFieldTexts& texts) const {
    texts.dayCount = pelmora::parseDayCount(dayCount->currentData().toString().toStdString())
                         .value_or(DayCount::Periodic);
    texts.firstPayment = firstPayment->text().toStdString();
    texts.rounding = pelmora::parseRoundingRule(rounding->currentData().toString().toStdString())
                         .value_or(RoundingRule::HalfAway);
}

void CalendarSection::clear() {
    dayCount->setCurrentIndex(0);
    firstPayment->clear();
    rounding->setCurrentIndex(0);
}

bool CalendarSection::isSet() const {
    return dayCount->currentIndex() != 0 || !firstPayment->text().trimmed().isEmpty() ||
           rounding->currentIndex() != 0;
}
