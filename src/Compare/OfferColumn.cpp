/*
 * Builds one offer's box of fields and turns its texts into a loan's inputs and back. inputs()
 * starts from the inputs kept by the last setInputs and overwrites only the keys the fields stand
 * for, with numbers rewritten to a full stop, so terms without a field pass through unchanged.
 * setInputs does the reverse: it shows full stops as the locale's separator, fills the fields with
 * the column's signals blocked, and emits changed once at the end. problem() and isBlank() judge
 * the same number fields inputs() reads, and moreTerms() lists the kept inputs beyond the fields
 * for the note under them and for shownInputs(); the note reads source_, so setSource must come
 * first.
 */
#include "Compare/OfferColumn.h"

#include "Shared/DecimalSeparator.h"
#include "Shared/LocaleNumbers.h"
#include "core/Frequencies.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A field's text as the file form holds it: read as the schedule window reads it (the
// locale's separators, its digits grouped or not) and written plainly with a full stop.
// A text that does not read is kept as typed; problem() names it.
std::string plainNumber(const QLineEdit* field, NumberKind kind) {
    // Surrounding spaces are dropped; an empty field gives "", which inputs() stores as is for
    // loan, rate and payments but turns into no "fees" key at all.
    const QString typed = field->text().trimmed();
    if (typed.isEmpty())
        return {};
    const LocaleReading reading = readLocaleNumber(typed, kind);
    // Keeping an unreadable text, rather than "", means a key the user did type is never passed on
    // as empty.
    return reading.ok() ? reading.decimal : typed.toStdString();
}

// Gives "" when the key is absent or holds a list rather than one text. Every full stop becomes
// the locale's separator, so "4.5" shows as "4,5" where the separator is a comma.
QString shownText(const pelmora::LoanInputs& inputs, const char* key) {
    const auto found = inputs.find(key);
    if (found == inputs.end() || !std::holds_alternative<std::string>(found->second))
        return {};
    return QString::fromStdString(std::get<std::string>(found->second))
        .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()));
}

// The inputs the column has no field for, with a person's caption each, and the text
// each has by default (a file may hold a default, which is no further term).
struct FurtherTerm {
    const char* key;
    const char* caption;
    const char* byDefault;
};
// A text equal to byDefault is not counted as a term, and "" as a default means any non-empty text
// counts. moreTerms lists terms in this table's order.
constexpr FurtherTerm kFurtherTerms[] = {
    {"pmt", "Payment", ""},
    {"timing", "Payments at", "end"},
    {"extra", "Extra with every payment", ""},
    {"lumps", "One-off extra", ""},
    {"rate_changes", "Rate change", ""},
    {"after_rate_change", "After a rate change", "payment"},
    {"compounding", "Compounding", ""},
    {"interest_only", "Interest-only payments", ""},
    {"extra_effect", "What extras do", "term"},
    {"repayment", "Repayment", "level"},
    {"day_count", "Day count", "periodic"},
    {"first_payment", "First payment date", ""},
    {"rounding", "Rounding", "half-away"},
    {"financed_fee", "Financed fee", ""},
    {"periodic_fee", "Periodic fee", ""},
};

} // namespace

// The number names both the box and the default offer name: 3 gives "Offer 3".
OfferColumn::OfferColumn(int number, QWidget* parent)
    : QGroupBox(QStringLiteral("Offer %1").arg(number), parent) {
    auto* form = new QFormLayout(this);
    offerName = new QLineEdit(QStringLiteral("Offer %1").arg(number), this);
    loan = new QLineEdit(this);
    rate = new QLineEdit(this);
    payments = new QLineEdit(this);
    frequency = new QComboBox(this);
    // Each item shows its list text and carries its frequency name as data; inputs() reads that
    // data and setInputs looks items up by it.
    for (const pelmora::FrequencyItem& item : pelmora::kFrequencyItems)
        frequency->addItem(QString::fromLatin1(item.listText), QString::fromLatin1(item.frek));
    frequency->setCurrentIndex(pelmora::kStartFrequencyItem);
    loanDate = new QDateEdit(QDate::currentDate(), this);
    loanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    loanDate->setCalendarPopup(true);
    fees = new QLineEdit(this);
    fees->setPlaceholderText(QStringLiteral("none"));
    const std::pair<const char*, QWidget*> rows[] = {
        {"Name", offerName},    {"Loan", loan},           {"Annual rate %", rate},
        {"Payments", payments}, {"Frequency", frequency}, {"Loan date", loanDate},
        {"Upfront fees", fees}};
    for (const auto& [caption, field] : rows) {
        form->addRow(QString::fromLatin1(caption), field);
        // Named by its caption: a combo box would otherwise be read by its value, and
        // the offer's box says which offer it belongs to.
        field->setAccessibleName(QString::fromLatin1(caption));
        // title() is already "Offer N" here, set by the QGroupBox constructor above.
        field->setAccessibleDescription(title());
    }
    moreTermsNote = new QLabel(this);
    moreTermsNote->setWordWrap(true);
    moreTermsNote->hide();
    form->addRow(moreTermsNote);
    // Made without a parent; form->addRow below takes it into the form.
    auto* buttons = new QGridLayout;
    openFile = new QPushButton(QStringLiteral("Open File..."), this);
    fromSchedule = new QPushButton(QStringLiteral("From Schedule"), this);
    openSchedule = new QPushButton(QStringLiteral("Open in Schedule"), this);
    openSchedule->setToolTip(QStringLiteral("This offer, with every term, in a schedule window"));
    buttons->addWidget(openFile, 0, 0);
    buttons->addWidget(fromSchedule, 0, 1);
    buttons->addWidget(openSchedule, 1, 0, 1, 2);
    for (QPushButton* button : {openFile, fromSchedule, openSchedule})
        button->setAccessibleDescription(title());
    form->addRow(buttons);
    // The name field is connected too, so a rename also signals a change.
    for (QLineEdit* field : {offerName, loan, rate, payments, fees})
        connect(field, &QLineEdit::textChanged, this, &OfferColumn::changed);
    connect(frequency, &QComboBox::currentIndexChanged, this, &OfferColumn::changed);
    connect(loanDate, &QDateEdit::dateChanged, this, &OfferColumn::changed);
}

QString OfferColumn::name() const {
    const QString text = offerName->text().trimmed();
    // A blank name falls back to the box's title, e.g. "Offer 2".
    return text.isEmpty() ? title() : text;
}

pelmora::LoanInputs OfferColumn::inputs() const {
    // Starting from the kept inputs is what carries the further terms (extras, rate changes...)
    // along with the fields.
    pelmora::LoanInputs in = kept_;
    in["loan"] = plainNumber(loan, NumberKind::Amount);
    in["rat"] = plainNumber(rate, NumberKind::Rate);
    in["per"] = plainNumber(payments, NumberKind::Count);
    in["frek"] = frequency->currentData().toString().toStdString();
    in["loan_date"] = loanDate->date().toString(Qt::ISODate).toStdString();
    // A typed fee replaces the whole file list with one item, so fees the file held separately
    // return as a single item holding their shown total.
    const std::string fee = plainNumber(fees, NumberKind::Amount);
    if (fee.empty())
        in.erase("fees");
    else
        in["fees"] = std::vector<std::string>{fee};
    return in;
}

// Fields are checked in the order loan, rate, payments, fees, and only the first unreadable one is
// reported; empty fields are skipped, so an offer still blank has no problem.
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

// Name, frequency and date always hold a value, so only the four number fields decide blankness.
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
    // The '&' of a mnemonic is removed so the caption reads as the label shows it; without a form
    // label the accessible name, set to the same caption, stands in.
    return (label ? label->text() : field->accessibleName()).remove(QLatin1Char('&'));
}

void OfferColumn::setInputs(const QString& name, const pelmora::LoanInputs& in) {
    {
        // The fields' change signals are connected to this column's own changed signal, so
        // blocking the column silences every one of them while the fields are filled.
        const QSignalBlocker quiet(this); // one change, at the end
        // Replaced whole, so terms from an earlier file never linger under a new one.
        kept_ = in;
        offerName->setText(name);
        loan->setText(shownText(in, "loan"));
        rate->setText(shownText(in, "rat"));
        payments->setText(shownText(in, "per"));
        const int item = frequency->findData(shownText(in, "frek"));
        // A missing or unknown frequency falls back to the starting item rather than leaving the
        // previous choice.
        frequency->setCurrentIndex(item >= 0 ? item : pelmora::kStartFrequencyItem);
        const QDate date = QDate::fromString(shownText(in, "loan_date"), Qt::ISODate);
        // A missing or unreadable date leaves the field's current date unchanged.
        if (date.isValid())
            loanDate->setDate(date);
        // The file's several fees are one amount here: what the comparison counts.
        fees->setText(in.contains("fees")
                          ? QString::fromStdString(pelmora::formatMoney(pelmora::upfrontFees(in)))
                                .replace(QLatin1Char('.'), QLatin1Char(decimalSeparator()))
                          : QString());
        showMoreTerms();
    }
    // Emitted after the blocker goes out of scope, so listeners see one change with every field
    // already filled.
    emit changed();
}

QStringList OfferColumn::moreTerms() const {
    QStringList terms;
    for (const FurtherTerm& term : kFurtherTerms) {
        const auto found = kept_.find(term.key);
        if (found == kept_.end())
            continue;
        const QString caption = QString::fromLatin1(term.caption);
        // A single text is listed unless empty or the default: "timing" of "end" is left out, any
        // other timing is listed as "Payments at: " followed by it.
        if (const auto* text = std::get_if<std::string>(&found->second)) {
            if (!text->empty() && *text != term.byDefault)
                terms << caption + QStringLiteral(": ") + QString::fromStdString(*text);
        } else {
            // A list gives one line per non-empty item, so two rate changes give two "Rate change"
            // lines.
            for (const std::string& item : std::get<std::vector<std::string>>(found->second))
                if (!item.empty())
                    terms << caption + QStringLiteral(": ") + QString::fromStdString(item);
        }
    }
    return terms;
}

void OfferColumn::showMoreTerms() {
    const QStringList terms = moreTerms();
    // Cleared as well as hidden, so no stale note or count stays behind.
    if (terms.isEmpty()) {
        moreTermsNote->hide();
        moreTermsNote->clear();
        return;
    }
    // Three terms from "bank-b.pelmora" give "and 3 more terms from bank-b.pelmora"; the tooltip
    // lists them one per line, the accessible description joins them with "; ".
    QString note = terms.size() == 1 ? QStringLiteral("and 1 more term")
                                     : QStringLiteral("and %1 more terms").arg(terms.size());
    if (!source_.isEmpty())
        note += QStringLiteral(" from ") + source_;
    moreTermsNote->setText(note);
    moreTermsNote->setToolTip(terms.join(QLatin1Char('\n')));
    moreTermsNote->setAccessibleDescription(terms.join(QStringLiteral("; ")));
    moreTermsNote->show();
}

// Texts are taken as shown, with the locale's separators; the rate gains " %" only when typed, and
// empty fees read "none".
QList<QPair<QString, QString>> OfferColumn::shownInputs() const {
    QList<QPair<QString, QString>> lines{
        {QStringLiteral("Loan"), loan->text()},
        {QStringLiteral("Annual rate"),
         rate->text().isEmpty() ? QString() : rate->text() + QStringLiteral(" %")},
        {QStringLiteral("Payments"), payments->text()},
        {QStringLiteral("Frequency"), frequency->currentText()},
        {QStringLiteral("Loan date"), loanDate->date().toString(Qt::ISODate)},
        {QStringLiteral("Upfront fees"),
         fees->text().isEmpty() ? QStringLiteral("none") : fees->text()},
    };
    const QStringList terms = moreTerms();
    lines.append({QStringLiteral("More terms"),
                  terms.isEmpty() ? QStringLiteral("none") : terms.join(QStringLiteral("; "))});
    return lines;
}
