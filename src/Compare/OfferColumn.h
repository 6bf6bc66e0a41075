#pragma once

#include "core/Comparison.h"
#include "core/LoanFile.h"

#include <QGroupBox>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// One offer of the comparison, typed in place or filled from a loan file or an open
// schedule window: its name, loan, rate, number of payments, frequency, loan date and
// upfront fees, the inputs that tell offers apart. What else its file or window holds
// (rate changes, a day count, extras...) is kept, counted under the fields and shown in
// full by opening the offer in a schedule window. Its texts are a loan's inputs, read as
// a loan file's are.
class OfferColumn : public QGroupBox {
    Q_OBJECT
public:
    explicit OfferColumn(int number, QWidget* parent = nullptr);

    // The inputs as texts with a full stop, and back (inputs without a field are kept).
    pelmora::LoanInputs inputs() const;
    void setInputs(const QString& name, const pelmora::LoanInputs& inputs);
    QString name() const;
    // The first field whose text does not read as a number of the locale, named with the
    // reason ("Loan: '300,5' does not read as an amount: ..."); "" when every one reads.
    QString problem() const;
    // Whether nothing is typed in its number fields yet (an offer still to be filled in).
    bool isBlank() const;
    // Where the offer's inputs came from: a loan file's name or a schedule window's title;
    // "" for an offer typed here. Set before setInputs.
    void setSource(const QString& source) { source_ = source; }

    // The inputs beyond the fields, one "caption: value" text each, in the file's order.
    QStringList moreTerms() const;
    // The fields as caption and text, and the further terms as one line, for the report.
    QList<QPair<QString, QString>> shownInputs() const;

    QLineEdit* offerName = nullptr;
    QLineEdit* loan = nullptr;
    QLineEdit* rate = nullptr;
    QLineEdit* payments = nullptr;
    QComboBox* frequency = nullptr;
    QDateEdit* loanDate = nullptr;
    QLineEdit* fees = nullptr; // upfront fees, one amount (added up from the file's list)
    QPushButton* openFile = nullptr;
    QPushButton* fromSchedule = nullptr;
    QLabel* moreTermsNote = nullptr; // "and 3 more terms from bank-b.pelmora"
    QPushButton* openSchedule = nullptr;

signals:
    void changed();

private:
    QString captionOf(QLineEdit* field) const;
    void showMoreTerms();

    pelmora::LoanInputs kept_;
    QString source_;
};
