#include "Compare/OfferColumn.h"

#include "Shared/DecimalSeparator.h"
#include "core/Frequencies.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::string machineText(const QString& text) {
    std::string result = text.trimmed().toStdString();
    const char separator = decimalSeparator();
    for (char& c : result)
        if (c == ',' || c == separator)
            c = '.';
    return result;
}

QString shownText(const pelmora::LoanInputs& inputs, const char* key) {
    const auto found = inputs.find(key);
    if (found == inputs.end() || !std::holds_alternative<std::string>(found->second))
        return {};
    return QString::fromStdString(std::get<std::string>(found->second))
        .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()));
}

} // namespace

OfferColumn::OfferColumn(int number, QWidget* parent)
    : QGroupBox(QStringLiteral("Offer %1").arg(number), parent) {
    auto* form = new QFormLayout(this);
    offerName = new QLineEdit(QStringLiteral("Offer %1").arg(number), this);
    loan = new QLineEdit(this);
    rate = new QLineEdit(this);
    payments = new QLineEdit(this);
    frequency = new QComboBox(this);
    for (const pelmora::FrequencyItem& item : pelmora::kFrequencyItems)
        frequency->addItem(QString::fromLatin1(item.listText), QString::fromLatin1(item.frek));
    frequency->setCurrentIndex(pelmora::kStartFrequencyItem);
    loanDate = new QDateEdit(QDate::currentDate(), this);
    loanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    loanDate->setCalendarPopup(true);
    fees = new QLineEdit(this);
    fees->setPlaceholderText(QStringLiteral("none"));
    form->addRow(QStringLiteral("Name"), offerName);
    form->addRow(QStringLiteral("Loan"), loan);
    form->addRow(QStringLiteral("Annual rate %"), rate);
    form->addRow(QStringLiteral("Payments"), payments);
    form->addRow(QStringLiteral("Frequency"), frequency);
    form->addRow(QStringLiteral("Loan date"), loanDate);
    form->addRow(QStringLiteral("Upfront fees"), fees);
    auto* buttons = new QHBoxLayout;
    openFile = new QPushButton(QStringLiteral("Open File..."), this);
    fromSchedule = new QPushButton(QStringLiteral("From Schedule"), this);
    buttons->addWidget(openFile);
    buttons->addWidget(fromSchedule);
    form->addRow(buttons);
    for (QLineEdit* field : {offerName, loan, rate, payments, fees})
        connect(field, &QLineEdit::textChanged, this, &OfferColumn::changed);
    connect(frequency, &QComboBox::currentIndexChanged, this, &OfferColumn::changed);
    connect(loanDate, &QDateEdit::dateChanged, this, &OfferColumn::changed);
}

QString OfferColumn::name() const {
    const QString text = offerName->text().trimmed();
    return text.isEmpty() ? title() : text;
}

pelmora::LoanInputs OfferColumn::inputs() const {
    pelmora::LoanInputs in = kept_;
    in["loan"] = machineText(loan->text());
    in["rat"] = machineText(rate->text());
    in["per"] = payments->text().trimmed().toStdString();
    in["frek"] = frequency->currentData().toString().toStdString();
    in["loan_date"] = loanDate->date().toString(Qt::ISODate).toStdString();
    const std::string fee = machineText(fees->text());
    if (fee.empty())
        in.erase("fees");
    else
        in["fees"] = std::vector<std::string>{fee};
    return in;
}

void OfferColumn::setInputs(const QString& name, const pelmora::LoanInputs& in) {
    {
        const QSignalBlocker quiet(this); // one change, at the end
        kept_ = in;
        offerName->setText(name);
        loan->setText(shownText(in, "loan"));
        rate->setText(shownText(in, "rat"));
        payments->setText(shownText(in, "per"));
        const int item = frequency->findData(shownText(in, "frek"));
        frequency->setCurrentIndex(item >= 0 ? item : pelmora::kStartFrequencyItem);
        const QDate date = QDate::fromString(shownText(in, "loan_date"), Qt::ISODate);
        if (date.isValid())
            loanDate->setDate(date);
        // The file's several fees are one amount here: what the comparison counts.
        fees->setText(in.contains("fees")
                          ? QString::fromStdString(pelmora::formatMoney(pelmora::upfrontFees(in)))
                                .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()))
                          : QString());
    }
    emit changed();
}
