#include "core/DayCount.h"
#include "core/Schedule.h"
#include "core/ScheduleCsv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

using namespace pelmora;
using namespace std::chrono;

namespace {

year_month_day dateOf(const char* iso) {
    return parseIsoDate(iso);
}

// The rate as typed, in thousandths of a percent ("6.125" is 6125).
void setRate(ScheduleInputs& in, long long thousandths) {
    in.annualRate = DecimalRate{thousandths, 3};
}

// ---- Without the calendar inputs, every schedule stays as it was ------------------------
//
// A seeded corpus of ordinary schedules (every frequency, both timings, given payments,
// balloons, extras) whose CSV and totals were digested by the engine before interest by
// the calendar existed; the digests are in schedule_golden/default_corpus.txt. Setting
// PELMORA_WRITE_DEFAULT_CORPUS=1 rewrites that file from the engine under test: do that
// only from an engine known to be right.

// FNV-1a, 64 bits: a digest that any change of a byte changes.
std::uint64_t digest(const std::string& text, std::uint64_t hash = 14695981039346656037ull) {
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

ScheduleInputs corpusInputs(std::mt19937_64& random) {
    // Plain modulo draws: their values do not depend on the library's distributions.
    const auto draw = [&](long long lo, long long hi) {
        return lo + static_cast<long long>(random() % static_cast<unsigned long long>(hi - lo + 1));
    };
    const int frequencies[] = {365, 360, 52, 26, 24, 12, 4, 2, 1};
    ScheduleInputs in;
    static const Money scales[] = {100, 10000, 1000000, 100000000};
    in.loan = draw(1, 9999) * scales[draw(0, 3)] / 100;
    if (in.loan < 1)
        in.loan = 1;
    setRate(in, draw(0, 6) == 0 ? 0 : draw(1, 24000));
    in.paymentsPerYear = frequencies[draw(0, 8)];
    in.payments = static_cast<int>(draw(1, in.paymentsPerYear >= 360 ? 2000 : 400));
    in.timing = draw(0, 2) == 0 ? PaymentTiming::Begin : PaymentTiming::End;
    in.loanDate = year_month_day{year{static_cast<int>(draw(1995, 2055))},
                                 month{static_cast<unsigned>(draw(1, 12))},
                                 day{static_cast<unsigned>(draw(1, 28))}};
    if (draw(0, 3) == 0)
        in.loanDate = year_month_day{in.loanDate.year() / in.loanDate.month() / last};
    if (draw(0, 2) == 0) {
        try {
            const Money level = levelPayment(in);
            in.payment = std::max<Money>(1, level * draw(50, 300) / 100);
        } catch (const ScheduleError&) {
        }
    }
    if (draw(0, 2) == 0)
        in.extra = {draw(0, in.loan / 40 + 1), static_cast<int>(draw(1, in.payments)), 0};
    if (draw(0, 2) == 0)
        in.lumps.push_back({static_cast<int>(draw(1, in.payments)), draw(0, in.loan / 4)});
    return in;
}

std::string corpusLine(int index, const ScheduleInputs& in) {
    std::ostringstream line;
    line << index << ' ';
    try {
        const Schedule s = computeSchedule(in);
        const ScheduleTotals& t = s.totals;
        std::ostringstream totals;
        totals << t.regularPayment << ' ' << t.paymentsMade << ' ' << t.totalPaid << ' '
               << t.totalInterest << ' ' << t.balloon << ' ' << t.interestSaved << ' '
               << t.paymentsSaved;
        line << std::hex << digest(scheduleCsv(s) + scheduleCsv(s, ScheduleView::ByYear))
             << std::dec << ' ' << totals.str();
    } catch (const ScheduleError& error) {
        line << "refused " << std::hex << digest(error.what());
    }
    return line.str();
}

TEST(ScheduleCalendar, DefaultSchedulesUnchangedOnASeededCorpus) {
    const std::string path = std::string(SCHEDULE_GOLDEN_DIR) + "/default_corpus.txt";
    std::mt19937_64 random(21);
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i)
        lines.push_back(corpusLine(i, corpusInputs(random)));
    if (const char* write = std::getenv("PELMORA_WRITE_DEFAULT_CORPUS"); write && *write == '1') {
        std::ofstream out(path);
        for (const std::string& line : lines)
            out << line << '\n';
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string expected;
    int refused = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(std::getline(in, expected)) << "line " << i << " missing in " << path;
        EXPECT_EQ(lines[i], expected) << "corpus case " << i;
        refused += lines[i].find("refused") != std::string::npos;
    }
    // The corpus must mostly be schedules, not refusals.
    EXPECT_LT(refused, 100);
}

} // namespace
