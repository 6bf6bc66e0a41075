#pragma once

// The amortization schedule window. How the schedule follows the fields: every edit
// reads all field texts (readScheduleFields), shows each refused text's message under its
// field, and only when every field reads does the engine compute the schedule; the two
// table models and the two charts then show that one result, and the exports read it.
// A field that does not read never opens a box: its message stays under it until fixed.

#include "Schedule/ScheduleReport.h"
#include "core/Schedule.h"

#include <QMainWindow>

#include <map>
#include <memory>

class QAction;
class QChartView;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;
class QTableWidget;
class PaymentTable;
class ScheduleFile;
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
    // Reads the fields and shows their schedule, or the messages of the refused texts.
    void recompute();

    // The schedule shown; nullptr while a field is refused.
    const pelmora::Schedule* schedule() const { return schedule_.get(); }
    // The message under a field ("" when it reads well).
    QString messageOf(pelmora::ScheduleField field) const;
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
    QTabBar* view = nullptr; // 0 every payment, 1 by year
    QTableView* table = nullptr;
    QChartView* balanceChart = nullptr;
    QChartView* yearChart = nullptr;
    QAction* ExportCsv = nullptr;
    QAction* ExportPdf = nullptr;
    QAction* Print = nullptr;
    QAction* Copy = nullptr;
    QAction* Close = nullptr;
    ScheduleFile* file = nullptr; // the loan file: File > New, Open..., Save ...
    PaymentTable* paymentRows = nullptr;
    YearTable* yearRows = nullptr;

private:
    QWidget* buildInputs();
    QWidget* buildResults();
    void buildMenu();
    void connectFields();
    QLabel* messageLabel(pelmora::ScheduleField field);
    void showProblem(const pelmora::ScheduleProblem& problem, const std::vector<int>& lumpRows);
    void showSchedule(std::shared_ptr<const pelmora::Schedule> schedule);
    void showTotals();
    void switchView(int index);
    ReportFigures reportFigures() const;
    ReportFigures::Lines inputLines() const;
    ReportFigures::Lines totalLines() const;
    bool writeReport(class QPagedPaintDevice& device, int fromPage = 1, int toPage = 0);
    void writeReportPdf(const QString& path, const class QPageSize& paper, int fromPage = 1,
                        int toPage = 0);

    std::map<pelmora::ScheduleField, QLabel*> messages_;
    QGridLayout* totalsGrid_ = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> totalsLabels_;
    std::shared_ptr<const pelmora::Schedule> schedule_;
    pelmora::ScheduleInputs inputs_; // of the schedule shown
};
