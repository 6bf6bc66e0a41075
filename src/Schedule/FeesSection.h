#pragma once

#include "Schedule/InputSection.h"

// The fees of the loan, none of them interest: upfront fees paid on the loan date, a fee
// added to the balance, and a fee paid with every payment.
class FeesSection : public InputSection {
    Q_OBJECT
public:
    explicit FeesSection(QWidget* parent);

    void fillTexts(ScheduleFieldTexts& texts) const override;
    void clear() override;
    bool isSet() const override;

    QTableWidget* fees = nullptr; // one column: the upfront fees' amounts
    QPushButton* addFee = nullptr;
    QPushButton* removeFee = nullptr;
    QLineEdit* financedFee = nullptr;
    QLineEdit* periodicFee = nullptr;
};
