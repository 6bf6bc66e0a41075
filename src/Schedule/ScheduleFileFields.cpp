// The schedule window's fields as a loan file's inputs. One line an input: a field the
// window gains is one more line in each direction.
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleWindow.h"

#include "Shared/DecimalSeparator.h"
#include "core/Frequencies.h"
#include "core/Schedule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// A number text with a full stop for the file: the window takes a comma or a full stop
// typed for its separator, so either becomes the full stop.
std::string machineText(const QString& text) {
    std::string result = text.trimmed().toStdString();
    const char separator = decimalSeparator();
    for (char& c : result)
        if (c == ',' || c == separator)
            c = '.';
    return result;
}

QString fieldText(const LoanInputs& inputs, const char* key) {
    const auto found = inputs.find(key);
    if (found == inputs.end())
        return {};
    QString text = QString::fromStdString(std::get<std::string>(found->second));
    return text.replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()));
}

std::string cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed().toStdString() : std::string();
}

} // namespace

LoanInputs scheduleFieldInputs(const ScheduleWindow& w) {
    LoanInputs in;
    in["loan"] = machineText(w.loan->text());
    in["per"] = w.payments->text().trimmed().toStdString();
    in["rat"] = machineText(w.rate->text());
    in["pmt"] = machineText(w.payment->text());
    in["frek"] = w.frequency->currentData().toString().toStdString();
    in["loan_date"] = w.loanDate->date().toString(Qt::ISODate).toStdString();
    in["timing"] = w.timing->currentIndex() == 1 ? "begin" : "end";
    // AMOUNT[@FROM[-TO]], the range only when one of its ends was given.
    std::string extra = machineText(w.extraAmount->text());
    const std::string from = w.extraFrom->text().trimmed().toStdString();
    const std::string to = w.extraTo->text().trimmed().toStdString();
    if (!extra.empty() && (!from.empty() || !to.empty()))
        extra += "@" + (from.empty() ? std::string("1") : from) + (to.empty() ? "" : "-" + to);
    if (!extra.empty()) // the op reads "" as an amount that is missing
        in["extra"] = extra;
    std::vector<std::string> lumps;
    for (int row = 0; row < w.lumps->rowCount(); ++row) {
        const std::string number = cellText(w.lumps, row, 0);
        const std::string amount = machineText(QString::fromStdString(cellText(w.lumps, row, 1)));
        if (!number.empty() || !amount.empty())
            lumps.push_back(number + "=" + amount);
    }
    in["lumps"] = lumps;
    return in;
}

void setScheduleFieldInputs(ScheduleWindow& w, const LoanInputs& in) {
    w.loan->setText(fieldText(in, "loan"));
    w.payments->setText(fieldText(in, "per"));
    w.rate->setText(fieldText(in, "rat"));
    w.payment->setText(fieldText(in, "pmt"));
    const int frequency = w.frequency->findData(fieldText(in, "frek"));
    w.frequency->setCurrentIndex(frequency >= 0 ? frequency : pelmora::kStartFrequencyItem);
    const QDate date = QDate::fromString(fieldText(in, "loan_date"), Qt::ISODate);
    w.loanDate->setDate(date.isValid() ? date : QDate::currentDate());
    w.timing->setCurrentIndex(fieldText(in, "timing") == QStringLiteral("begin") ? 1 : 0);
    // The file's checks passed, so the extra is AMOUNT[@FROM[-TO]].
    const QString extra = fieldText(in, "extra");
    const QString range = extra.section(QLatin1Char('@'), 1);
    w.extraAmount->setText(extra.section(QLatin1Char('@'), 0, 0));
    w.extraFrom->setText(range.section(QLatin1Char('-'), 0, 0));
    w.extraTo->setText(range.section(QLatin1Char('-'), 1));
    w.lumps->setRowCount(0);
    if (const auto found = in.find("lumps"); found != in.end())
        for (const std::string& lump : std::get<std::vector<std::string>>(found->second)) {
            const QString text = QString::fromStdString(lump);
            const int row = w.lumps->rowCount();
            w.lumps->insertRow(row);
            w.lumps->setItem(row, 0, new QTableWidgetItem(text.section(QLatin1Char('='), 0, 0)));
            w.lumps->setItem(row, 1,
                             new QTableWidgetItem(
                                 text.section(QLatin1Char('='), 1)
                                     .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()))));
        }
    w.recompute();
}
