#pragma once

// The amortization schedule window. How the schedule follows the fields: every edit
// reads all field texts as the locale writes numbers (readScheduleFields), marks each
// refused field and lists every problem in the status column beside the table, and only when
// every field reads does the engine compute the schedule; the two table models and the two
// charts then show that one result, and the exports read it. A field that does not read
// never opens a box: its mark and its line in the list stay until it is mended.
//
// The layout fits small screens and large fonts: the input column scrolls, the charts
// share one tabbed pane under the table, the totals stand whole in a column beside both
// (on a screen too narrow for it, in a scrolling strip above the table), and every other
// part can shrink to what a 1280x720 screen (or 1280x1024 at twice the scale) leaves. Other panels join the input column
// through addInputSection. The inputs beyond the plain loan (dates and rounding, rate
// changes and terms, fees) are pages of their own (InputSection.h), opened by buttons under
// the loan's fields.

#include "Schedule/ScheduleReport.h"
#include "Schedule/ScheduleTotals.h"
#include "core/CreditCost.h"
#include "core/Schedule.h"

#include <QMainWindow>

#include <map>
#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class QVBoxLayout;
class CalendarSection;
class FeesSection;
class PaymentsSection;
class InputSection;
class LoanTermsSection;
class PaymentTable;
struct ReadSchedule;
class ScheduleFile;
class ScheduleChartView;
class ScheduleTable;
class YearTable;

// The main window's figures a schedule starts from: its field texts as they stand.
struct ScheduleStart {
    QString loan;
    QString paymentsPerYear; // the hidden frequency field: "12" for monthly
    QString payments;
    QString rate;
    QString payment; // empty before the first Calculate
};

class ScheduleWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ScheduleWindow(QWidget* parent = nullptr);
    ~ScheduleWindow() override;

    // Takes the loan, frequency, number of payments, rate and payment; the loan date,
    // the timing and the extras stay as the user left them.
    void prefill(const ScheduleStart& start);
    // Reads the fields and shows their schedule, or the problems of the refused texts.
    void recompute();

    // Adds a group of fields to the input column, under the ones there (a panel of
    // further loan terms, fees). Its edits should call recompute().
    void addInputSection(QWidget* section);

    // The schedule shown; nullptr while a field is refused.
    const pelmora::Schedule* schedule() const { return schedule_.get(); }
    // The message of a field's problems ("" when it reads well).
    QString messageOf(pelmora::ScheduleField field) const;
    // Every problem as listed beside the table, one per line; "" when there is none.
    QString problemList() const;
    // The note that the schedule ends in a balloon the main window's figures imply.
    QString balloonNote() const;
    // The table shown: every payment or by year.
    ScheduleTable& shownTable() const;

    // ---- commands (File and Edit menus)
    void exportCsv();
    void exportPdf();
    void print();
    void copy();

    // ---- controls
    QLineEdit* loan = nullptr;
    QComboBox* frequency = nullptr;
    QLineEdit* payments = nullptr;
    QLineEdit* rate = nullptr;
    QLineEdit* payment = nullptr;
    QDateEdit* loanDate = nullptr;
    QComboBox* timing = nullptr;
    QLineEdit* extraAmount = nullptr;
    QLineEdit* extraFrom = nullptr;
    QLineEdit* extraTo = nullptr;
    QTableWidget* lumps = nullptr;
    QPushButton* addLump = nullptr;
    QPushButton* removeLump = nullptr;
    // The further inputs, each a page in place of the loan's fields, and their buttons.
    CalendarSection* calendar = nullptr;
    LoanTermsSection* terms = nullptr;
    FeesSection* fees = nullptr;
    QPushButton* openCalendar = nullptr;
    QPushButton* openTerms = nullptr;
    QPushButton* openFees = nullptr;
    PaymentsSection* paid = nullptr; // the payments made
    QPushButton* openPaid = nullptr;
    QAction* ImportPayments = nullptr; // File > Import Payments...: a date,amount CSV
    void importPayments();
    // Shows a page of further inputs, or the loan's fields for nullptr.
    void showInputPage(InputSection* page);
    InputSection* shownInputPage() const;
    QTabBar* view = nullptr; // 0 every payment, 1 by year
    QTableView* table = nullptr;
    QTabWidget* charts = nullptr;
    ScheduleChartView* balanceChart = nullptr;
    ScheduleChartView* yearChart = nullptr;
    QAction* ExportCsv = nullptr;
    QAction* ExportPdf = nullptr;
    QAction* Print = nullptr;
    QAction* Copy = nullptr;
    QAction* Close = nullptr;
    ScheduleFile* file = nullptr; // the loan file: File > New, Open..., Save ...
    PaymentTable* paymentRows = nullptr;
    YearTable* yearRows = nullptr;

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildInputs();
    QWidget* buildResults();
    void buildMenu();
    void connectFields();
    void showProblems(const std::vector<pelmora::ScheduleProblem>& problems,
                      const ReadSchedule& read);
    int buildInputPages(QWidget* panel); // returns the widest page's least width
    void showPageMarks();
    void showSchedule(std::shared_ptr<const pelmora::Schedule> schedule);
    void showTotals();
    void sizeStatusColumn();
    void putStatusAboveTable();
    void showNote();
    void switchView(int index);
    void sizeColumns();
    void placeOnScreen();
    ReportFigures reportFigures() const;
    ReportFigures::Lines inputLines() const;
    ReportFigures::Lines furtherInputLines() const; // those given on the further pages
    TotalLines totalLines() const;
    // Paints or writes the report: given the charts and the progress, returns the page
    // count as paintScheduleReport does.
    using ReportMaker =
        std::function<int(const std::vector<QChart*>& charts, const ReportProgress& onPage)>;
    bool writeReport(const ReportMaker& make, int fromPage, int toPage);
    void writeReportPdf(const QString& path, const class QPageSize& paper, int fromPage = 1,
                        int toPage = 0);

    QVBoxLayout* inputColumn_ = nullptr; // the loan's page
    QWidget* loanPage_ = nullptr;
    QScrollArea* inputScroll_ = nullptr;
    std::map<pelmora::ScheduleField, QWidget*> fields_;
    std::map<pelmora::ScheduleField, QString> messages_;
    QVBoxLayout* resultsColumn_ = nullptr; // the status strip on a narrow screen, then the rest
    QGroupBox* statusBox_ = nullptr;       // titled by what it shows
    QStackedWidget* status_ = nullptr;     // beside the table: page 0 the totals, 1 the problems
    QLabel* problems_ = nullptr;
    QLabel* note_ = nullptr;
    QGridLayout* totalsGrid_ = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> totalsLabels_; // caption and value, a line each
    std::shared_ptr<const pelmora::Schedule> schedule_;
    pelmora::ScheduleInputs inputs_; // of the schedule shown
    pelmora::CreditCost cost_;       // of its contract
    ScheduleStart start_;            // the main window's figures last taken
    bool placed_ = false;
};
