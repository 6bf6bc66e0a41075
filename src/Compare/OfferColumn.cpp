#include "Compare/OfferColumn.h"

#include "Shared/DecimalSeparator.h"
#include "Shared/LocaleNumbers.h"
#include "core/Frequencies.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A field's text as the file form holds it: read as the schedule window reads it (the
// locale's separators, its digits grouped or not) and written plainly with a full stop.
// A text that does not read is kept as typed; problem() names it.
std::string plainNumber(const QLineEdit* field, NumberKind kind) {
    const QString typed = field->text().trimmed();
    if (typed.isEmpty())
        return {};
    const LocaleReading reading = readLocaleNumber(typed, kind);
    return reading.ok() ? reading.decimal : typed.toStdString();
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
    in["loan"] = plainNumber(loan, NumberKind::Amount);
    in["rat"] = plainNumber(rate, NumberKind::Rate);
    in["per"] = plainNumber(payments, NumberKind::Count);
    in["frek"] = frequency->currentData().toString().toStdString();
    in["loan_date"] = loanDate->date().toString(Qt::ISODate).toStdString();
    const std::string fee = plainNumber(fees, NumberKind::Amount);
    if (fee.empty())
        in.erase("fees");
    else
        in["fees"] = std::vector<std::string>{fee};
    return in;
}

QString OfferColumn::problem() const {
    const std::pair<QLineEdit*, NumberKind> numbers[] = {{loan, NumberKind::Amount},
                                                         {rate, NumberKind::Rate},
                                                         {payments, NumberKind::Count},
                                                         {fees, NumberKind::Amount}};
    for (const auto& [field, kind] : numbers) {
        if (field->text().trimmed().isEmpty())
            continue;
        const LocaleReading reading = readLocaleNumber(field->text(), kind);
        if (!reading.ok())
            return captionOf(field) + QStringLiteral(": ") + reading.problem;
    }
    return {};
}

bool OfferColumn::isBlank() const {
    for (const QLineEdit* field : {loan, rate, payments, fees})
        if (!field->text().trimmed().isEmpty())
            return false;
    return true;
}

// The field's label as the column shows it, so a message names what the user sees.
QString OfferColumn::captionOf(QLineEdit* field) const {
    const auto* form = qobject_cast<const QFormLayout*>(layout());
    const auto* label = form ? qobject_cast<const QLabel*>(form->labelForField(field)) : nullptr;
    return (label ? label->text() : field->accessibleName()).remove(QLatin1Char('&'));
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
