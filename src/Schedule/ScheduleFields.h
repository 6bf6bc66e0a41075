#pragma once

#include "core/Schedule.h"

#include <chrono>
#include <string>
#include <vector>

// The schedule window's inputs as the user typed them, and their reading into the
// engine's inputs. Texts are read with the user's decimal separator; a full stop or a
// comma typed in its place is taken as the separator, as the main window's fields do.
struct ScheduleFieldTexts {
    struct Lump {
        std::string number;
        std::string amount;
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
};

struct ReadSchedule {
    pelmora::ScheduleInputs inputs;
    // Every problem found. While a text does not read, only such problems are told; the
    // engine's checks run once every text reads, so no message rests on a value the user
    // did not give.
    std::vector<pelmora::ScheduleProblem> problems;
    // For each entry of inputs.lumps, the row of the one-off list it came from.
    std::vector<int> lumpRows;
};

ReadSchedule readScheduleFields(const ScheduleFieldTexts& texts, char separator);
