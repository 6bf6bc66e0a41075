#pragma once

// The comparison window (View > Compare Offers). How a figure travels: any change of an
// offer's texts reads every offer's inputs as a loan file's (loanScheduleInputs), the
// core compares them (compareOffers: each offer's own schedule) and the table, the best
// marks, the differences from the first offer and the two charts show that one result;
// the break-even sets the first offer (the loan held) against the one chosen. An offer
// that does not read shows its message in the status line and the rest waits; one with
// nothing typed yet is left out, and two complete offers are compared without it.
//
// The offers' fields sit above a page of figures (the table and the break-even) and a
// page of charts. The figures page is never smaller than the whole table: where the
// screen is short, the offers' fields scroll instead.

#include "Compare/CompareReport.h"
#include "core/BreakEven.h"
#include "core/Comparison.h"
#include "core/LoanFile.h"

#include <QMainWindow>
#include <QPageSize>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QIODevice;
class QChartView;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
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
    // Opens a loan in a schedule window of its own ("Open in Schedule").
    void setScheduleOpener(std::function<void(const OpenLoan&)> opener);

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
    void print();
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
    QTabWidget* pages = nullptr; // the figures, the charts
    QScrollArea* offersArea = nullptr;
    QChartView* balanceChart = nullptr;
    QChartView* costChart = nullptr;
    QAction* ExportCsv = nullptr;
    QAction* ExportPdf = nullptr;
    QAction* Print = nullptr;
    QAction* Copy = nullptr;

protected:
    void setVisible(bool visible) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildFigures();
    QWidget* buildCharts();
    void buildMenu();
    void placeOnScreen();
    void divideHeight();
    void fitTable();
    void colourStatus();
    void styleCharts();
    void showComparison();
    void showBreakEven();
    void showCharts();
    void fromSchedule(int offer);
    void openInto(int offer);
    void openInSchedule(int offer);
    CompareReport reportContent() const;
    void writeReport(QIODevice& out, const QPageSize& paper);

    QHBoxLayout* offersRow_ = nullptr;
    bool placed_ = false;
    bool divided_ = false;
    QSplitter* split_ = nullptr; // the offers' fields above the figures and charts
    std::function<std::vector<OpenLoan>()> openLoans_;
    std::function<void(const OpenLoan&)> openSchedule_;
    std::vector<pelmora::Offer> offers_;
    // The columns the figures are of: those with an offer typed in, or every column
    // while there are no figures.
    std::vector<OfferColumn*> shown_;
    std::optional<pelmora::Comparison> comparison_;
    std::optional<pelmora::BreakEven> breakEven_;
};
