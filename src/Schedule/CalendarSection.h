#pragma once

#include "Schedule/InputSection.h"

// Interest by the calendar: the day count, an odd first period ending on the first
// payment date, how the odd period's interest is paid and counted, the rounding of each
// period's interest, as a lender's statement has them, and the date of a payoff quote. A
// notice beside the fields says when the day count sets a compounding aside.
class CalendarSection : public InputSection {
    Q_OBJECT
public:
    explicit CalendarSection(QWidget* parent);

    void fillTexts(ScheduleFieldTexts& texts) const override;
    void clear() override;
    bool isSet() const override;

    QComboBox* dayCount = nullptr;     // data: the day count's name, "periodic" first
    QLineEdit* firstPayment = nullptr; // YYYY-MM-DD, or empty
    QComboBox* rounding = nullptr;     // data: the rule's name, "half-away" first
    QComboBox* oddInterest = nullptr;  // data: "level" first, "first", "closing", "last"
    QLabel* oddInterestLine = nullptr; // what the chosen rule does, in one line
    QComboBox* oddDays = nullptr;      // data: "period" first, "365", "360"
    QLabel* oddDaysLine = nullptr;
    QLineEdit* payoff = nullptr; // YYYY-MM-DD, or empty: no payoff quote
};
