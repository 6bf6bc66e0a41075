#include "Itung.h"

#include "Growth.h"
#include "ModeFormulas.h"
#include "NumberText.h"
#include "RateSearch.h"

#include <array>

namespace pelmora {

namespace {

class SingleCalculation {
public:
    SingleCalculation(LoanFields& fields, LoanFigures& figures, bool includeTaxes,
                      NoticeSink& notices, char separator)
        : fields_(fields), f_(figures), includeTaxes_(includeTaxes), notices_(notices),
          separator_(separator) {}

    void run(ComputeMode mode) {
        readInputs();
        if (!requiredTextsPresent(mode)) {
            notices_.notice(kInvalidInputNotice);
            return;
        }
        switch (mode) {
        case ComputeMode::Payment:
            payment();
            break;
        case ComputeMode::Loan:
            loan();
            break;
        case ComputeMode::Period:
            if (!period())
                return; // the zero stop: no totals
            break;
        case ComputeMode::Rates:
            rates();
            break;
        }
        totals();
    }

private:
    double number(const std::string& text) const { return TextToNumber(text, separator_); }

    // All five are read in every mode, the one about to be computed included; an
    // empty text leaves its figure as the previous calculation left it.
    void readInputs() {
        readInto(fields_.loan, f_.Loan);
        readInto(fields_.pmt, f_.Payment);
        readInto(fields_.per, f_.Periods);
        readInto(fields_.rat, f_.RatePercent);
        readInto(fields_.frek, f_.Frequency);
    }

    void readInto(const std::string& text, double& figure) const {
        if (!text.empty())
            figure = number(text);
    }

    bool requiredTextsPresent(ComputeMode mode) const {
        const std::string* const loan = &fields_.loan;
        const std::string* const pmt = &fields_.pmt;
        const std::string* const per = &fields_.per;
        const std::string* const rat = &fields_.rat;
        const std::string* const frek = &fields_.frek;
        std::array<const std::string*, 4> required{};
        switch (mode) {
        case ComputeMode::Payment:
            required = {loan, per, rat, frek};
            break;
        case ComputeMode::Loan:
            required = {pmt, per, rat, frek};
            break;
        case ComputeMode::Period:
            required = {pmt, loan, rat, frek};
            break;
        case ComputeMode::Rates:
            required = {pmt, loan, per, frek};
            break;
        }
        for (const std::string* text : required)
            if (text->empty())
                return false;
        return true;
    }

    void payment() {
        growAtRate(f_, f_.RatePercent);
        paymentFromGrowth(f_);
        fields_.pmt = FormatNumber(f_.Result, FixedPattern::TwoDecimals, separator_);
    }

    // The computed amount goes to the loan text only; Loan keeps what was read.
    void loan() {
        growAtRate(f_, f_.RatePercent);
        loanFromGrowth(f_);
        fields_.loan = FormatNumber(f_.Result, FixedPattern::TwoDecimals, separator_);
    }

    // Returns false at the stop where the payment exactly covers one period's
    // interest: per reads "0" and nothing else is written.
    bool period() {
        if (!periodsFromPayment(f_, separator_)) {
            fields_.setPer("0", separator_);
            return false;
        }
        // The per rule cuts the written "360.00" to "360" (truncation: 12.99 gives 12).
        fields_.setPer(FormatNumber(f_.Result, FixedPattern::TwoDecimals, separator_), separator_);
        return true;
    }

    // The search never empties or restores rat: on a miss an earlier rate stays on
    // display, and only an already empty rat draws the notice.
    void rates() {
        f_.TrialRate = 0;
        f_.SearchIndex = 0;
        f_.Payment = number(fields_.pmt);
        if (searchRate(f_))
            fields_.rat = FormatNumber(f_.RatePercent, FixedPattern::FourDecimals, separator_);
        if (fields_.rat.empty())
            notices_.notice(kRateOutOfRangeNotice);
    }

    // The totals read the displayed texts back, so they rest on the rounded payment,
    // the whole-number per and the loan as shown.
    void totals() {
        f_.TotalPaid = xm::store(xm::mul(number(fields_.pmt), number(fields_.per)));
        f_.InterestPaid = xm::store(xm::sub(f_.TotalPaid, number(fields_.loan)));
        fields_.tap = FormatNumber(f_.TotalPaid, FixedPattern::TwoDecimals, separator_);
        fields_.ip = FormatNumber(f_.InterestPaid, FixedPattern::TwoDecimals, separator_);
        fields_.tot = fields_.pmt;
        // Built as a string, not assigned from "0": GCC 12 at -O3 warns falsely
        // (-Wrestrict) on that assignment once it is inlined here.
        fields_.Edit3 = std::string(1, '0');
        fields_.Edit4 = std::string(1, '0');
        if (!includeTaxes_)
            return;
        const PerPeriodShares shares = writePerPeriodShares(fields_, f_.Frequency, separator_);
        f_.Result = number(fields_.pmt);
        // The unrounded shares are added, so 877.57 + 83.333.. + 83.333.. is 1044.24.
        fields_.tot =
            FormatNumber(shares.addedTo(f_.Result), FixedPattern::TwoDecimals, separator_);
    }

    LoanFields& fields_;
    LoanFigures& f_;
    bool includeTaxes_;
    NoticeSink& notices_;
    char separator_;
};

} // namespace

void itung(LoanFields& fields, LoanFigures& figures, ComputeMode mode, bool includeTaxes,
           NoticeSink& notices, char decimalSeparator) {
    SingleCalculation(fields, figures, includeTaxes, notices, decimalSeparator).run(mode);
}

} // namespace pelmora
