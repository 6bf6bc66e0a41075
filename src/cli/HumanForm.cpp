#include "HumanForm.h"

#include "PanelModel.h"
#include "Summary.h"

#include "core/CalcError.h"

#include <ostream>

namespace pelmora::cli {

namespace {

// Every line the program writes to standard error names the program first.
constexpr const char* kProgramPrefix = "pelmora-calc: ";

// Notices appear as they happen, as the window's boxes would.
class StreamNotices : public NoticeSink {
public:
    explicit StreamNotices(std::ostream& err) : err_(err) {}
    void notice(const std::string& text) override {
        err_ << kProgramPrefix << text << '\n' << std::flush;
    }

private:
    std::ostream& err_;
};

} // namespace

int runHumanForm(const CalculationOptions& options, char decimalSeparator, std::ostream& out,
                 std::ostream& err) {
    LoanFields fields;
    LoanFigures figures;
    StreamNotices notices(err);
    try {
        if (options.loan)
            fields.loan = *options.loan;
        // per takes a typed text through the per rule, so a fraction is cut as there.
        if (options.periods)
            fields.setPer(*options.periods, decimalSeparator);
        if (options.rate)
            fields.rat = *options.rate;
        if (options.payment)
            fields.pmt = *options.payment;
        fields.frek = options.frequency->frek;
        if (options.taxes)
            fields.Edit1 = *options.taxes;
        if (options.insurance)
            fields.Edit2 = *options.insurance;
        const bool includeTaxes = options.taxes || options.insurance;

        PanelModel model(fields, figures, options.mode, includeTaxes, notices, decimalSeparator);
        // Choosing the mode empties its output field, so the quantity is computed
        // afresh and never an option's text left standing (a failed rate search
        // would otherwise leave --rate on display as if found).
        model.switchMode();
        model.calculate();

        for (const SummaryRow& row :
             fillSummary(fields, options.frequency->listText, decimalSeparator)) {
            out << row.caption;
            if (!row.value.empty())
                out << ' ' << row.value;
            out << '\n';
        }
        out << std::flush;
        return 0;
    } catch (const CalcError& error) {
        err << kProgramPrefix << error.what() << '\n' << std::flush;
        return 1;
    }
}

} // namespace pelmora::cli
