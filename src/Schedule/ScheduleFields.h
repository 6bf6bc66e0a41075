#pragma once

#include "core/Schedule.h"

#include <QLocale>

#include <chrono>
#include <string>
#include <vector>

// The schedule window's inputs as the user typed them (UTF-8), and their reading into the
// engine's inputs. Amounts, the rate and counts are read as the locale writes numbers
// (Shared/LocaleNumbers.h): "250,000" is 250000.00 in English and refused in German,
// where "250.000" is that amount; a text that is neither is refused with how to write it.
struct ScheduleFieldTexts {
    struct Lump {
        std::string number;
        std::string amount;
    };
    struct RateChange {
        std::string from; // a payment number, or a date written YYYY-MM-DD
        std::string rate;
    };
    std::string loan;
    int paymentsPerYear = 12;
    std::string payments;
    std::string rate;
    std::string payment; // empty: the level payment
    std::chrono::year_month_day loanDate;
    pelmora::PaymentTiming timing = pelmora::PaymentTiming::End;
    std::string extraAmount; // empty: no recurring extra
    std::string extraFrom;   // empty: from the first payment
    std::string extraTo;     // empty: to the end
    std::vector<Lump> lumps; // rows with both texts empty are left out

    // Interest by the calendar.
    pelmora::DayCount dayCount = pelmora::DayCount::Periodic;
    std::string firstPayment; // YYYY-MM-DD; empty: one period after the loan date
    pelmora::RoundingRule rounding = pelmora::RoundingRule::HalfAway;
    pelmora::OddInterest oddInterest = pelmora::OddInterest::Level;
    pelmora::OddDays oddDays = pelmora::OddDays::Period;
    std::string payoff; // YYYY-MM-DD; empty: no payoff quote

    // Loan terms beyond the textbook loan.
    std::vector<RateChange> rateChanges; // rows with both texts empty are left out
    pelmora::AfterRateChange afterRateChange = pelmora::AfterRateChange::Payment;
    int compoundingPerYear = 0; // 0: the payment frequency
    std::string interestOnly;   // empty: none
    pelmora::ExtraEffect extraEffect = pelmora::ExtraEffect::Term;
    pelmora::Repayment repayment = pelmora::Repayment::Level;

    // Fees.
    std::vector<std::string> fees; // upfront; empty rows are left out
    std::string financedFee;       // empty: none
    std::string periodicFee;       // empty: none

    // Payments made.
    struct Paid {
        std::string date; // YYYY-MM-DD
        std::string amount;
    };
    std::vector<Paid> paymentsMade; // rows with both texts empty are left out
    pelmora::InterestMethod interestMethod = pelmora::InterestMethod::Actuarial;
    pelmora::AfterPayments afterPayments = pelmora::AfterPayments::Term;
};

struct ReadSchedule {
    pelmora::ScheduleInputs inputs;
    // Every problem found. While a text does not read, only such problems are told; the
    // engine's checks run once every text reads, so no message rests on a value the user
    // did not give.
    std::vector<pelmora::ScheduleProblem> problems;
    // For each entry of inputs.lumps, the row of the one-off list it came from.
    std::vector<int> lumpRows;
    // Likewise the rows of inputs.rateChanges and inputs.fees in their lists.
    std::vector<int> rateChangeRows;
    std::vector<int> feeRows;
    std::vector<int> paidRows; // of inputs.paymentsMade
};

ReadSchedule readScheduleFields(const ScheduleFieldTexts& texts, const QLocale& locale = QLocale());
