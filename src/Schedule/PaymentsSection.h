#pragma once

#include "Schedule/InputSection.h"

#include <QString>

// The payments actually made, one a row (date and amount), and what the schedule does with
// interest they leave unpaid and with the payments after them.
class PaymentsSection : public InputSection {
    Q_OBJECT
public:
    explicit PaymentsSection(QWidget* parent);

    void fillTexts(ScheduleFieldTexts& texts) const override;
    void clear() override;
    bool isSet() const override;

    // Replaces the rows by the payments of a date,amount CSV text, its amounts read as the
    // locale writes numbers; the problem (naming the line and quoting it) when it does not
    // read, the rows then left as they were.
    QString importCsv(const std::string& text);

    QTableWidget* payments = nullptr; // columns: date (YYYY-MM-DD), amount
    QPushButton* addPayment = nullptr;
    QPushButton* removePayment = nullptr;
    QComboBox* interestMethod = nullptr; // data "actuarial", "us-rule"
    QComboBox* afterPayments = nullptr;  // data "term", "payment"
};
