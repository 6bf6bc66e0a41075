#include "Schedule/ScheduleWindow.h"

#include "Schedule/CalendarSection.h"
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Schedule/PaymentsSection.h"
#include "Schedule/ScheduleChartView.h"
#include "Schedule/ScheduleFields.h"
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleModels.h"
#include "Shared/FieldMarks.h"
#include "Shared/ListAccessible.h"
#include "Shared/LocaleNumbers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

using pelmora::ScheduleField;

namespace {

std::string text(const QLineEdit* field) {
    return field->text().toStdString();
}

std::chrono::year_month_day calendarDate(const QDate& date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

// What a problem's line in the list starts with: the field's caption.
QString captionOf(ScheduleField field) {
    switch (field) {
    case ScheduleField::Loan:
        return QStringLiteral("Loan");
    case ScheduleField::Rate:
        return QStringLiteral("Annual rate");
    case ScheduleField::PaymentsPerYear:
        return QStringLiteral("Frequency");
    case ScheduleField::Payments:
        return QStringLiteral("Number of payments");
    case ScheduleField::Payment:
        return QStringLiteral("Payment");
    case ScheduleField::LoanDate:
        return QStringLiteral("Loan date");
    case ScheduleField::Timing:
        return QStringLiteral("Payments at");
    case ScheduleField::ExtraAmount:
        return QStringLiteral("With every payment");
    case ScheduleField::ExtraFrom:
        return QStringLiteral("From payment");
    case ScheduleField::ExtraTo:
        return QStringLiteral("To payment");
    case ScheduleField::Lump:
        return QStringLiteral("One-off extras");
    case ScheduleField::Schedule:
        return QStringLiteral("Schedule");
    case ScheduleField::RateChange:
        return QStringLiteral("Rate changes");
    case ScheduleField::AfterRateChange:
        return QStringLiteral("After a rate change");
    case ScheduleField::Compounding:
        return QStringLiteral("Compounding");
    case ScheduleField::InterestOnly:
        return QStringLiteral("Interest-only payments");
    case ScheduleField::ExtraEffect:
        return QStringLiteral("What extras do");
    case ScheduleField::Repayment:
        return QStringLiteral("Repayment");
    case ScheduleField::Fee:
        return QStringLiteral("Upfront fees");
    case ScheduleField::FinancedFee:
        return QStringLiteral("Financed fee");
    case ScheduleField::PeriodicFee:
        return QStringLiteral("Periodic fee");
    case ScheduleField::DayCount:
        return QStringLiteral("Day count");
    case ScheduleField::FirstPayment:
        return QStringLiteral("First payment date");
    case ScheduleField::OddInterest:
        return QStringLiteral("Odd interest");
    case ScheduleField::OddDays:
        return QStringLiteral("Odd days counted");
    case ScheduleField::Payoff:
        return QStringLiteral("Payoff on");
    case ScheduleField::PaymentsMade:
        return QStringLiteral("Payments made");
    case ScheduleField::InterestMethod:
        return QStringLiteral("Interest unpaid");
    case ScheduleField::AfterPayments:
        return QStringLiteral("Afterwards");
    }
    return {};
}

} // namespace

ScheduleWindow::ScheduleWindow(QWidget* parent) : QMainWindow(parent) {
    InstallListAccessibility(); // before the lists exist: Qt keeps the first reading
    setWindowTitle(QStringLiteral("Amortization Schedule"));
    paymentRows = new PaymentTable(this);
    yearRows = new YearTable(this);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(buildInputs());
    split->addWidget(buildResults());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    setCentralWidget(split);
    buildMenu();
    connectFields();
    file = new ScheduleFile(this);
    resize(1180, 760);
    loan->setFocus();
    recompute();
}

ScheduleWindow::~ScheduleWindow() = default;

void ScheduleWindow::prefill(const ScheduleStart& start) {
    start_ = start;
    loan->setText(start.loan);
    const int item = frequency->findData(start.paymentsPerYear);
    {
        const QSignalBlocker oneRecompute(frequency);
        if (item >= 0)
            frequency->setCurrentIndex(item);
    }
    payments->setText(start.payments);
    rate->setText(start.rate);
    payment->setText(start.payment);
    recompute();
}

QString ScheduleWindow::messageOf(ScheduleField field) const {
    const auto found = messages_.find(field);
    return found != messages_.end() ? found->second : QString();
}

QString ScheduleWindow::problemList() const {
    return status_->currentIndex() == 1 ? problems_->text() : QString();
}

QString ScheduleWindow::balloonNote() const {
    return note_->isHidden() ? QString() : note_->text();
}

void ScheduleWindow::recompute() {
    ScheduleFieldTexts texts;
    texts.loan = text(loan);
    texts.paymentsPerYear = frequency->currentData().toString().toInt();
    texts.payments = text(payments);
    texts.rate = text(rate);
    texts.payment = text(payment);
    texts.loanDate = calendarDate(loanDate->date());
    texts.timing =
        timing->currentIndex() == 1 ? pelmora::PaymentTiming::Begin : pelmora::PaymentTiming::End;
    texts.extraAmount = text(extraAmount);
    texts.extraFrom = text(extraFrom);
    texts.extraTo = text(extraTo);
    for (int row = 0; row < lumps->rowCount(); ++row) {
        auto cell = [&](int column) {
            const QTableWidgetItem* item = lumps->item(row, column);
            return item ? item->text().toStdString() : std::string();
        };
        texts.lumps.push_back({cell(0), cell(1)});
    }
    for (const InputSection* page :
         std::initializer_list<const InputSection*>{calendar, terms, fees, paid})
        page->fillTexts(texts);

    const ReadSchedule read = readScheduleFields(texts);
    // Beside the day count and beside the compounding, whichever page is open.
    for (InputSection* page : std::initializer_list<InputSection*>{calendar, terms})
        page->showNotice(pelmora::calendarNotice(read.inputs));
    if (!read.problems.empty()) {
        showProblems(read.problems, read);
        showSchedule(nullptr);
        return;
    }
    try {
        inputs_ = read.inputs;
        auto schedule =
            std::make_shared<const pelmora::Schedule>(pelmora::computeSchedule(inputs_));
        cost_ = pelmora::creditCost(inputs_, *schedule);
        showProblems({}, read);
        showSchedule(std::move(schedule));
    } catch (const pelmora::ScheduleError& error) {
        showProblems({{error.field(), error.index(), error.what()}}, read);
        showSchedule(nullptr);
    } catch (const std::exception& error) {
        showProblems({{ScheduleField::Schedule, -1, error.what()}}, read);
        showSchedule(nullptr);
    }
}

// Every problem is listed, each line naming its field; each field with a problem is
// marked. The list takes the place of the totals (there are none without a schedule), in
// room kept for it, so nothing else moves while the user types.
void ScheduleWindow::showProblems(const std::vector<pelmora::ScheduleProblem>& problems,
                                  const ReadSchedule& read) {
    // The lists whose problems name an entry, with the row each entry came from.
    const std::map<ScheduleField, std::pair<QTableWidget*, const std::vector<int>*>> lists = {
        {ScheduleField::Lump, {lumps, &read.lumpRows}},
        {ScheduleField::RateChange, {terms->rateChanges, &read.rateChangeRows}},
        {ScheduleField::Fee, {fees->fees, &read.feeRows}}};
    messages_.clear();
    QStringList lines;
    std::map<ScheduleField, std::set<int>> badRows;
    for (const pelmora::ScheduleProblem& problem : problems) {
        QString message = QString::fromStdString(problem.message);
        if (const auto list = lists.find(problem.field); list != lists.end()) {
            const std::vector<int>& rows = *list->second.second;
            if (problem.index >= 0 && problem.index < static_cast<int>(rows.size())) {
                message = QStringLiteral("Row %1: ").arg(rows[problem.index] + 1) + message;
                badRows[problem.field].insert(rows[problem.index]);
            }
        }
        QString& joined = messages_[problem.field];
        joined = joined.isEmpty() ? message : joined + QLatin1Char('\n') + message;
        lines << captionOf(problem.field) + QStringLiteral(": ") + message;
    }
    for (const auto& [field, widget] : fields_)
        markField(widget, messageOf(field));
    // A refused row is tinted, so the list shows which of its rows is meant.
    for (const auto& [field, list] : lists)
        tintListRows(list.first, badRows[field]);
    showPageMarks();
    problems_->setText(lines.join(QLatin1Char('\n')));
    problems_->setAccessibleDescription(problems_->text());
    status_->setCurrentIndex(lines.isEmpty() ? 0 : 1);
    statusBox_->setTitle(lines.isEmpty() ? QStringLiteral("Totals") : QStringLiteral("Problems"));
}

void ScheduleWindow::showSchedule(std::shared_ptr<const pelmora::Schedule> schedule) {
    schedule_ = std::move(schedule);
    paymentRows->setSchedule(schedule_);
    yearRows->setSchedule(schedule_);
    balanceChart->setSchedule(schedule_, inputs_);
    yearChart->setSchedule(schedule_, inputs_);
    for (QAction* command : {ExportCsv, ExportPdf, Print, Copy})
        command->setEnabled(schedule_ != nullptr);
    showTotals();
    showNote();
    sizeStatusColumn();
    sizeColumns();
}

// After a Period calculation the main window keeps a whole number of level payments;
// where the loan needs a little more, the schedule rightly ends in a balloon, and says
// why its last payment differs from the main window's.
void ScheduleWindow::showNote() {
    const bool fromMainWindow = schedule_ && !start_.payment.isEmpty() &&
                                loan->text() == start_.loan &&
                                payments->text() == start_.payments &&
                                rate->text() == start_.rate && payment->text() == start_.payment &&
                                frequency->currentData().toString() == start_.paymentsPerYear;
    if (!fromMainWindow || schedule_->totals.balloon <= 0) {
        note_->hide();
        return;
    }
    const pelmora::ScheduleTotals& totals = schedule_->totals;
    note_->setText(QStringLiteral("The main window's figures give %1 payments of %2; this loan "
                                  "needs a little more, so the schedule ends with a balloon "
                                  "payment of %3 that pays off the rest.")
                       .arg(formatLocaleCount(totals.paymentsScheduled),
                            formatLocaleMoney(totals.regularPayment),
                            formatLocaleMoney(totals.balloon)));
    note_->show();
}

ScheduleTable& ScheduleWindow::shownTable() const {
    return view->currentIndex() == 1 ? static_cast<ScheduleTable&>(*yearRows)
                                     : static_cast<ScheduleTable&>(*paymentRows);
}

void ScheduleWindow::switchView(int index) {
    ScheduleTable& shown = index == 1 ? static_cast<ScheduleTable&>(*yearRows)
                                      : static_cast<ScheduleTable&>(*paymentRows);
    if (table->model() != &shown) {
        QItemSelectionModel* oldSelection = table->selectionModel();
        table->setModel(&shown);
        delete oldSelection; // a view leaves its old selection model to the caller
    }
    sizeColumns();
}

// Each column as wide as its widest figure or its title, whichever is wider: the models
// know their widest text without the view measuring every row.
void ScheduleWindow::sizeColumns() {
    const ScheduleTable& shown = shownTable();
    const QFontMetrics metrics = table->fontMetrics();
    const QFontMetrics header = table->horizontalHeader()->fontMetrics();
    const QStringList titles = shown.columnTitles();
    for (int column = 0; column < titles.size(); ++column)
        table->setColumnWidth(column, std::max(metrics.horizontalAdvance(shown.widestText(column)),
                                               header.horizontalAdvance(titles[column])) +
                                          2 * metrics.averageCharWidth() + 8);
}

void ScheduleWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        sizeColumns();
        if (status_)
            sizeStatusColumn();
    }
}

// Sized and placed before the window first maps: a window manager places a window by
// the size it is mapped with, and may not take a smaller size given in the show event.
void ScheduleWindow::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        ensurePolished();
        placeOnScreen();
    }
    QMainWindow::setVisible(visible);
}

// The first time the window shows: no larger than the screen's available area (without
// panels), its frame and title bar included, and wholly inside it.
void ScheduleWindow::placeOnScreen() {
    const QScreen* shown = screen();
    if (!shown)
        return;
    const QRect room = shown->availableGeometry();
    // The frame the window manager adds; before it has framed the window, a typical
    // title bar and border.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty())
        frame = QSize(2 * 6, 36);
    if (minimumSizeHint().width() + frame.width() > room.width()) {
        putStatusAboveTable();
        // The window's layout keeps the least size from before the move until told.
        centralWidget()->updateGeometry();
        layout()->invalidate();
        layout()->activate();
    }
    const QSize most = (room.size() - frame).expandedTo(minimumSizeHint());
    const QSize size = this->size().boundedTo(most);
    resize(size);
    QRect outer(frameGeometry().topLeft(), size + frame);
    if (!room.contains(outer)) {
        outer.moveCenter(room.center());
        outer.moveTop(std::max(room.top(), outer.top()));
        outer.moveLeft(std::max(room.left(), outer.left()));
        move(outer.topLeft());
    }
}

void ScheduleWindow::addInputSection(QWidget* section) {
    // Before the stretch that keeps the sections at the top.
    inputColumn_->insertWidget(inputColumn_->count() - 1, section);
}
