// The single calculation and the input fields' own handlers.
#include "Unit1/Unit1.h"

#include "Shared/DecimalSeparator.h"
#include "Shared/Dialogs.h"
#include "SortGrid/SortGrid.h"
#include "Unit1/CalculationRunner.h"
#include "Unit1/RadioGroup.h"
#include "core/Frequencies.h"
#include "core/Hitung.h"
#include "core/Itung.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}
std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

// Notices of a calculation on the worker thread, kept in their order with the texts as
// they stood at each, so that the window can show them afterwards exactly as it would
// have shown them on the way: the texts written so far go into the window, then the box.
class RecordedNotices : public pelmora::NoticeSink {
public:
    explicit RecordedNotices(const pelmora::LoanFields& fields) : fields_(fields) {}
    void notice(const std::string& message) override { notices_.push_back({message, fields_}); }

    void show(TForm1& form) const {
        for (const Notice& notice : notices_) {
            form.writeFields(notice.fields);
            dialogs().notice(text(notice.message));
        }
    }

private:
    struct Notice {
        std::string message;
        pelmora::LoanFields fields;
    };
    const pelmora::LoanFields& fields_;
    std::vector<Notice> notices_;
};

// The result matrix as the grid held it, for the worker: it reads the headings from the
// copy and records every write, which the window then makes on the grid in the same
// order, so every cell written before an error stays written.
class RecordedCells : public pelmora::MatrixCells {
public:
    explicit RecordedCells(const pelmora::TSortGrid& grid) {
        for (int col = 0; col < 6; ++col)
            for (int row = 0; row < 6; ++row)
                cells_.setCell(col, row, grid.Cells(col, row).toStdString());
    }
    std::string cell(int col, int row) const override { return cells_.cell(col, row); }
    void setCell(int col, int row, const std::string& value) override {
        cells_.setCell(col, row, value);
        writes_.push_back({col, row, value});
    }

    void apply(pelmora::TSortGrid& grid) const {
        for (const Write& write : writes_)
            grid.setCells(write.col, write.row, text(write.value));
    }

private:
    struct Write {
        int col;
        int row;
        std::string value;
    };
    pelmora::TextMatrix cells_;
    std::vector<Write> writes_;
};

// The rate search's progress on the worker: the position and maximum the calculation
// reads back, passed on to the runner for the bar while it runs. The window keeps the
// numbers beside the bar, because a QProgressBar refuses a position outside its range,
// which the calculation may ask for while it sets position and maximum one after the
// other.
class RecordedProgress : public pelmora::ProgressIndicator {
public:
    RecordedProgress(CalculationRunner& runner, int position, int maximum)
        : runner_(runner), position_(position), maximum_(maximum) {}
    int position() const override { return position_; }
    void setPosition(int position) override {
        position_ = position;
        changed();
    }
    int maximum() const override { return maximum_; }
    void setMaximum(int maximum) override {
        maximum_ = maximum;
        changed();
    }

    // What the bar shows after the calculation: its last step, as it had come to stand.
    void apply(QProgressBar& bar, int& position, int& maximum) const {
        if (!touched_)
            return;
        position = position_;
        maximum = maximum_;
        bar.setRange(0, std::max(maximum_, 0));
        bar.setValue(std::clamp(position_, 0, std::max(maximum_, 0)));
    }

private:
    void changed() {
        touched_ = true;
        runner_.reportProgress(position_, maximum_);
    }
    CalculationRunner& runner_;
    int position_;
    int maximum_;
    bool touched_ = false;
};

// Runs a calculation on copies of the field texts and of the figures on the worker
// thread. When it has ended, what it wrote, also when it failed half-way, is handed to
// `apply` on this thread, which writes it back; then the failure is rethrown, or `then`
// goes on with the next step: texts written before an error stay written, and an error
// ends the whole chain. A stopped calculation applies nothing and ends the chain.
template <class Calculation, class Apply>
void offThread(TForm1& form, Calculation calculate, Apply apply, TForm1::Then then) {
    struct Copies {
        pelmora::LoanFields fields;
        pelmora::LoanFigures figures;
        std::exception_ptr failure;
    };
    auto copies = std::make_shared<Copies>(Copies{form.readFields(), form.figures, {}});
    form.calculations()->run(
        [copies, calculate] {
            try {
                calculate(copies->fields, copies->figures);
            } catch (const pelmora::CalculationStopped&) {
                throw;
            } catch (...) {
                copies->failure = std::current_exception();
            }
        },
        [&form, copies, apply, then = std::move(then)] {
            form.figures = copies->figures;
            apply(copies->fields);
            form.writeFields(copies->fields);
            if (copies->failure)
                std::rethrow_exception(copies->failure);
            if (then)
                then();
        });
}

} // namespace

pelmora::LoanFields TForm1::readFields() const {
    pelmora::LoanFields fields;
    fields.loan = text(loan);
    fields.pmt = text(pmt);
    fields.per = text(per);
    fields.rat = text(rat);
    fields.frek = text(frek);
    fields.tap = text(tap);
    fields.ip = text(ip);
    fields.tot = text(tot);
    fields.Edit1 = text(Edit1);
    fields.Edit2 = text(Edit2);
    fields.Edit3 = text(Edit3);
    fields.Edit4 = text(Edit4);
    return fields;
}

void TForm1::writeFields(const pelmora::LoanFields& fields) {
    // Only changed texts are written, so a field's change handler runs only for a real
    // change, as it would for a user's edit.
    auto write = [](QLineEdit* field, const std::string& value) {
        const QString newText = text(value);
        if (field->text() != newText)
            field->setText(newText);
    };
    write(loan, fields.loan);
    write(pmt, fields.pmt);
    {
        // The calculation wrote per through the per rule already; a text the rule
        // refused came with the calculation's own error, which must be shown once,
        // not a second time by perChange.
        const QSignalBlocker perRuleApplied(per);
        write(per, fields.per);
    }
    write(rat, fields.rat);
    write(frek, fields.frek);
    write(tap, fields.tap);
    write(ip, fields.ip);
    write(tot, fields.tot);
    write(Edit1, fields.Edit1);
    write(Edit2, fields.Edit2);
    write(Edit3, fields.Edit3);
    write(Edit4, fields.Edit4);
}

void TForm1::itung(Then then) {
    const pelmora::ComputeMode mode = computeMode();
    const bool taxes = includeTaxes();
    const char separator = decimalSeparator();
    auto notices = std::make_shared<std::optional<RecordedNotices>>();
    offThread(
        *this,
        [=](pelmora::LoanFields& fields, pelmora::LoanFigures& working) {
            notices->emplace(fields);
            pelmora::itung(fields, working, mode, taxes, **notices, separator);
        },
        [this, notices](const pelmora::LoanFields&) {
            if (*notices)
                (*notices)->show(*this);
        },
        std::move(then));
}

void TForm1::hitung(Then then) {
    const pelmora::ComputeMode mode = computeMode();
    const bool taxes = includeTaxes();
    const char separator = decimalSeparator();
    auto cells = std::make_shared<RecordedCells>(*SortGrid1);
    auto progress =
        std::make_shared<RecordedProgress>(*calculations_, progressPosition_, progressMaximum_);
    offThread(
        *this,
        [=](pelmora::LoanFields& fields, pelmora::LoanFigures& working) {
            pelmora::hitung(*cells, fields, working, mode, taxes, *progress, separator);
        },
        [this, cells, progress](const pelmora::LoanFields&) {
            cells->apply(*SortGrid1);
            progress->apply(*ProgressBar1, progressPosition_, progressMaximum_);
        },
        std::move(then));
}

void TForm1::BitBtn1Click() {
    calculate({});
}

void TForm1::calculate(Then then) {
    itung([this, then = std::move(then)] {
        if (panelVisible())
            refreshPanel(then);
        else if (then)
            then();
    });
}

void TForm1::Calculate1Click() {
    BitBtn1Click();
}

void TForm1::perChange() {
    // A text that does not convert (a lone "-" on the way to "-5") is reported and stays.
    const std::string typed = text(per);
    const std::string whole = pelmora::applyPerRule(typed, decimalSeparator());
    if (whole != typed)
        per->setText(text(whole));
}

void TForm1::ComboBox1Change() {
    const int index = ComboBox1ItemIndex();
    if (index >= 0 && index < static_cast<int>(pelmora::kFrequencyItems.size()))
        frek->setText(QString::fromLatin1(pelmora::kFrequencyItems[index].frek));
}

void TForm1::RadioGroup4Click() {
    const bool yes = RadioGroup4->ItemIndex() == 0;
    Edit1->setEnabled(yes);
    Edit2->setEnabled(yes);
}
