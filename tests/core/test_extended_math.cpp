/*
 * Tests the xm arithmetic wrappers, the power loop that multiplies a step factor into Growth, and
 * the rule that cuts a period count to a whole number. Each fault case runs twice: once with its
 * operands as plain constants through same, and once through opaque, whose volatile read hides
 * them from the optimiser. Both runs compare the message errorOf captures with the expected one,
 * which is empty when the operation must finish without a fault. The growth tests rebuild the
 * power step by step, and the per-rule tests cover truncation, the int32 range and what setPer
 * leaves behind after a refusal.
 */
#include "CoreTestSupport.h"

#include "core/ExtendedMath.h"
#include "core/Growth.h"
#include "core/LoanFields.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

using namespace pelmora;
using namespace pelmora::testing;

// Built twice, once at -O2 whatever the build type: the checks must survive the
// optimiser, with the operands known at compile time and with operands it cannot see.

namespace {

const std::string kInvalid = kInvalidOperationMessage;
const std::string kDivZero = kDivisionByZeroMessage;
const std::string kOverflow = kOverflowMessage;

// The volatile round trip makes the value unknown at compile time, so the wrapped operation really
// runs and cannot be folded into a constant.
long double opaque(long double v) {
    volatile long double hidden = v;
    return hidden;
}

struct FaultCase {
    const char* label;
    // Each case wraps every operand in the function it is given, so one lambda serves both the
    // constant and the hidden runs.
    std::function<long double(long double (*)(long double))> op; // takes opaque or identity
    std::string error;
};

long double same(long double v) {
    return v;
}

// The rows with an empty message must pass silently: underflow, subnormal results, inexact
// quotients, DBL_MAX itself and a NaN operand raise nothing.
const FaultCase kFaults[] = {
    {"0/0", [](auto v) { return xm::div(v(0), v(0)); }, kInvalid},
    {"-0/0", [](auto v) { return xm::div(v(-0.0L), v(0)); }, kInvalid},
    {"1/0", [](auto v) { return xm::div(v(1), v(0)); }, kDivZero},
    {"-5/-0", [](auto v) { return xm::div(v(-5), v(-0.0L)); }, kDivZero},
    {"ln(-1)", [](auto v) { return xm::ln(v(-1)); }, kInvalid},
    {"ln(0)", [](auto v) { return xm::ln(v(0)); }, kDivZero},
    {"inf-inf", [](auto v) { return xm::sub(v(INFINITY), v(INFINITY)); }, kInvalid},
    {"0*inf", [](auto v) { return xm::mul(v(0), v(INFINITY)); }, kInvalid},
    {"extended overflow", [](auto v) { return xm::mul(v(LDBL_MAX), v(2)); }, kOverflow},
    {"store overflow", [](auto v) { return xm::store(xm::mul(v(DBL_MAX), v(2))); }, kOverflow},
    {"store above DBL_MAX", [](auto v) { return xm::store(v(DBL_MAX) * 1.0000001L); }, kOverflow},
    {"sum overflow", [](auto v) { return xm::add(v(LDBL_MAX), v(LDBL_MAX)); }, kOverflow},
    // Not faults: underflow, inexact results, values that round down to DBL_MAX.
    {"underflow", [](auto v) { return xm::store(xm::mul(v(1e-300L), v(1e-300L))); }, ""},
    {"subnormal store", [](auto v) { return xm::store(v(DBL_MIN / 4)); }, ""},
    {"inexact", [](auto v) { return xm::div(v(1), v(3)); }, ""},
    {"DBL_MAX stays", [](auto v) { return xm::store(v(DBL_MAX)); }, ""},
    {"ln(1)", [](auto v) { return xm::ln(v(1)); }, ""},
    {"NaN passes through", [](auto v) { return xm::add(v(NAN), v(1)); }, ""},
};

} // namespace

TEST(ExtendedMath, FaultsAreRaisedWithTheirMessages) {
    for (const FaultCase& c : kFaults) {
        EXPECT_EQ(errorOf([&] { (void)c.op(same); }), c.error) << c.label << " (constants)";
        EXPECT_EQ(errorOf([&] { (void)c.op(opaque); }), c.error) << c.label << " (opaque)";
    }
}

// The store throws before the assignment happens, so field still holds its earlier 7 after each
// fault.
TEST(ExtendedMath, FaultingAssignmentStoresNothing) {
    double field = 7;
    EXPECT_EQ(errorOf([&] { field = xm::store(xm::div(opaque(1), opaque(0))); }), kDivZero);
    EXPECT_EQ(field, 7);
    EXPECT_EQ(errorOf([&] { field = xm::store(opaque(1e309L)); }), kOverflow);
    EXPECT_EQ(field, 7);
}

TEST(ExtendedMath, StoreRoundsTwiceThroughExtended) {
    // 1 + 2^-53 + 2^-65 rounds to 1 + 2^-53 in extended, a tie that the double store
    // settles to even: 1. Rounded once, straight to double, the sum would be 1 + 2^-52.
    const long double a = opaque(1.0L + 0x1p-53L);
    EXPECT_EQ(xm::store(xm::add(a, opaque(0x1p-65L))), 1.0);
}

TEST(GrowthLoop, BuildsThePowerByRepeatedMultiplication) {
    LoanFigures f;
    f.Frequency = 12;
    f.Periods = 360;
    growAtRate(f, 10);
    // The step is worked out in long double and rounded to double once, the same value StepFactor
    // is expected to hold.
    double expected = 1 + 10.0L / 12 / 100;
    const double step = expected;
    // Each multiplication widens to long double and rounds back to double, so 360 periods carry
    // 359 separate roundings of 1 + 10/1200.
    for (int i = 2; i <= 360; ++i)
        expected = static_cast<double>(static_cast<long double>(expected) * step);
    EXPECT_EQ(f.Growth, expected);
    EXPECT_EQ(f.StepFactor, step);
    EXPECT_EQ(f.PowerIndex, 360);
}

TEST(GrowthLoop, EndsForEveryCount) {
    struct Case {
        double periods;
        std::int32_t powerIndex;
        double growth;
    };
    // PeriodRate 1: Growth doubles at each multiplication.
    const Case cases[] = {
        {1, 1, 2}, {0, 1, 2},   {-5, 1, 2},     {1.0001, 2, 4},
        {2, 2, 4}, {2.5, 3, 8}, {10, 10, 1024}, {9.01, 10, 1024},
    };
    // Periods below 1 still run one multiplication, and a fractional count rounds the step count
    // up: 2.5 runs 3 steps to Growth 8, and 9.01 runs 10 steps to 1024.
    for (const Case& c : cases) {
        LoanFigures f;
        f.PeriodRate = 1;
        f.Periods = c.periods;
        growByRepeatedMultiplication(f);
        EXPECT_EQ(f.PowerIndex, c.powerIndex) << "Periods " << c.periods;
        EXPECT_EQ(f.Growth, c.growth) << "Periods " << c.periods;
    }
}

TEST(PerRule, TruncatesToAWholeNumber) {
    struct Case {
        const char* text;
        char separator;
        const char* expected;
    };
    // Truncation is toward zero, so -3.7 gives -3 and -0.5 gives 0. Empty text stays empty, and a
    // lone separator reads as 0.
    const Case cases[] = {
        {"360.00", '.', "360"},
        {"12.99", '.', "12"},
        {"12,99", ',', "12"},
        {"-3.7", '.', "-3"},
        {"-0.5", '.', "0"},
        {"", '.', ""},
        {"2147483647", '.', "2147483647"},
        {"-2147483648.9", '.', "-2147483648"},
        {"1e3", '.', "1000"},
        {" 7 ", '.', "7"},
        {".", '.', "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyPerRule(c.text, c.separator), c.expected) << "'" << c.text << "'";
}

TEST(PerRule, RefusedTextsAndTheRangeLimit) {
    // The whole number must fit in int32. 2147483648, one past the largest, is refused as an
    // invalid operation, while 1e400 already overflows the double it is read into.
    EXPECT_EQ(errorOf([] { applyPerRule("2147483648", '.'); }), kInvalid);
    EXPECT_EQ(errorOf([] { applyPerRule("-2147483649", '.'); }), kInvalid);
    EXPECT_EQ(errorOf([] { applyPerRule("1e400", '.'); }), kOverflow);
    EXPECT_EQ(errorOf([] { applyPerRule("12,5", '.'); }),
              "'12,5' is not a valid floating point value");

    // setPer writes the text first, as the window's field does; a failed rule leaves it.
    LoanFields fields;
    fields.setPer("360.00", '.');
    EXPECT_EQ(fields.per, "360");
    // 5E20 parses but lies beyond int32, so setPer throws after per already holds the typed text.
    EXPECT_EQ(errorOf([&] { fields.setPer("5E20", '.'); }), kInvalid);
    EXPECT_EQ(fields.per, "5E20");
}
