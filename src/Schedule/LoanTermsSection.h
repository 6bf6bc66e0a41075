#pragma once

#include "Schedule/InputSection.h"

// The loan's terms beyond the textbook loan: rate changes and what they do to the
// payment, the compounding of the rate, interest-only payments, what an extra does, and
// equal-principal repayment.
class LoanTermsSection : public InputSection {
    Q_OBJECT
public:
    explicit LoanTermsSection(QWidget* parent);

    void fillTexts(ScheduleFieldTexts& texts) const override;
    void clear() override;
    bool isSet() const override;

    QTableWidget* rateChanges = nullptr; // columns: from (payment or date), annual rate %
    QPushButton* addRateChange = nullptr;
    QPushButton* removeRateChange = nullptr;
    QComboBox* afterRateChange = nullptr; // data: "payment" first, "term"
    QComboBox* compounding = nullptr;     // data: 0 (the payment frequency) first, then 1 ... 365
    QLineEdit* interestOnly = nullptr;    // a count, empty for none
    QComboBox* extraEffect = nullptr;     // data: "term" first, "payment"
    QComboBox* repayment = nullptr;       // data: "level" first, "equal-principal"
};
