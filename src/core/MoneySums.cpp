/*
 * Builds the single message for amounts past kMaxMoney, and throws it as a ScheduleError covering
 * the whole schedule.
 */
#include "MoneySums.h"

namespace pelmora {

std::string moneyLimitMessage() {
    return "The amounts of this schedule grow too large to hold in cents (at most " +
           formatMoney(kMaxMoney) + ")";
}

void throwMoneyOutgrown() {
    throw ScheduleError(ScheduleField::Schedule, -1, moneyLimitMessage());
}

} // namespace pelmora
