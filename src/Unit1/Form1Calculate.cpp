// The single calculation and the input fields' own handlers.
#include "Unit1/Unit1.h"

#include "SortGrid/SortGrid.h"
#include "Unit1/DecimalSeparator.h"
#include "Unit1/Dialogs.h"
#include "Unit1/RadioGroup.h"
#include "core/Frequencies.h"
#include "core/Hitung.h"
#include "core/Itung.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}
std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

// Notices of a calculation. Before the box opens, the texts written so far go into the
// window, so the user sees the fields as they stand at the moment of the notice.
class WindowNotices : public pelmora::NoticeSink {
public:
    WindowNotices(TForm1& form, const pelmora::LoanFields& fields) : form_(form), fields_(fields) {}
    void notice(const std::string& message) override {
        form_.writeFields(fields_);
        dialogs().notice(text(message));
    }

private:
    TForm1& form_;
    const pelmora::LoanFields& fields_;
};

// The result matrix is the grid itself: every cell written before an error stays.
class GridCells : public pelmora::MatrixCells {
public:
    explicit GridCells(pelmora::TSortGrid& grid) : grid_(grid) {}
    std::string cell(int col, int row) const override {
        return grid_.Cells(col, row).toStdString();
    }
    void setCell(int col, int row, const std::string& value) override {
        grid_.setCells(col, row, text(value));
    }

private:
    pelmora::TSortGrid& grid_;
};

// The bar shows the rate search's progress; the numbers live beside it, because a
// QProgressBar refuses a position outside its range, which the calculation may ask for
// while it sets position and maximum one after the other.
class BarProgress : public pelmora::ProgressIndicator {
public:
    BarProgress(QProgressBar& bar, int& position, int& maximum)
        : bar_(bar), position_(position), maximum_(maximum) {}
    int position() const override { return position_; }
    void setPosition(int position) override {
        position_ = position;
        show();
    }
    int maximum() const override { return maximum_; }
    void setMaximum(int maximum) override {
        maximum_ = maximum;
        show();
    }

private:
    void show() {
        bar_.setRange(0, std::max(maximum_, 0));
        bar_.setValue(std::clamp(position_, 0, std::max(maximum_, 0)));
        bar_.repaint(); // the search holds the event loop; paint the step now
    }
    QProgressBar& bar_;
    int& position_;
    int& maximum_;
};

// Runs a calculation on a copy of the field texts and writes back what it changed, also
// when it fails half-way: texts written before an error stay written.
template <class Calculation> void onFields(TForm1& form, Calculation calculate) {
    pelmora::LoanFields fields = form.readFields();
    try {
        calculate(fields);
    } catch (...) {
        form.writeFields(fields);
        throw;
    }
    form.writeFields(fields);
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

void TForm1::itung() {
    onFields(*this, [this](pelmora::LoanFields& fields) {
        WindowNotices notices(*this, fields);
        pelmora::itung(fields, figures, computeMode(), includeTaxes(), notices, decimalSeparator());
    });
}

void TForm1::hitung() {
    onFields(*this, [this](pelmora::LoanFields& fields) {
        GridCells cells(*SortGrid1);
        BarProgress progress(*ProgressBar1, progressPosition_, progressMaximum_);
        pelmora::hitung(cells, fields, figures, computeMode(), includeTaxes(), progress,
                        decimalSeparator());
    });
}

void TForm1::BitBtn1Click() {
    itung();
    if (panelVisible())
        refreshPanel();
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
