#pragma once

// The comparison window (View > Compare Offers). How a figure travels: any change of an
// offer's texts reads every offer's inputs as a loan file's (loanScheduleInputs), the
// core compares them (compareOffers: each offer's own schedule) and the table, the best
// marks, the differences from the first offer and the two charts show that one result;
// the break-even sets the first offer (the loan held) against the one chosen. An offer
// that does not read shows its message in the status line and the rest waits.

#include "core/BreakEven.h"
#include "core/Comparison.h"
#include "core/LoanFile.h"

#include <QMainWindow>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QChartView;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class OfferColumn;

// An open schedule window's loan, as the main window hands it over.
struct OpenLoan {
    QString title;
    pelmora::LoanInputs inputs;
};

class CompareWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CompareWindow(QWidget* parent = nullptr);

    // The loans of the open schedule windows, asked each time "From Schedule" is pressed.
    void setOpenLoans(std::function<std::vector<OpenLoan>()> provider);

    void addOffer();
    void removeOffer();
    void recompute();
    bool openFileInto(int offer, const QString& path);

    // ---- results, as shown
    const std::optional<pelmora::Comparison>& comparison() const { return comparison_; }
    const std::optional<pelmora::BreakEven>& breakEven() const { return breakEven_; }
    std::vector<pelmora::Offer> offers() const { return offers_; }

    // ---- commands
    void exportCsv();
    void exportPdf();
    void copy();
    QString tableText() const; // the table as tab-separated text, as Copy puts it

    std::vector<OfferColumn*> columns;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QTableWidget* table = nullptr;
    QLabel* status = nullptr;
    QComboBox* refinanceWith = nullptr; // which offer refinances the first
    QLineEdit* typedBalance = nullptr;  // the first offer's balance, when typed
    QLabel* breakEvenText = nullptr;
    QChartView* balanceChart = nullptr;
    QChartView* costChart = nullptr;
    QAction* ExportCsv = nullptr;
    QAction* ExportPdf = nullptr;
    QAction* Copy = nullptr;

private:
    void showComparison();
    void showBreakEven();
    void showCharts();
    void fromSchedule(int offer);
    void openInto(int offer);

    QHBoxLayout* offersRow_ = nullptr;
    std::function<std::vector<OpenLoan>()> openLoans_;
    std::vector<pelmora::Offer> offers_;
    std::optional<pelmora::Comparison> comparison_;
    std::optional<pelmora::BreakEven> breakEven_;
};

// An amount for a person: grouped digits and the separators of the default locale.
QString groupedMoney(pelmora::Money cents);
