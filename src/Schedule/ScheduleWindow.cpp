#include "Schedule/ScheduleWindow.h"

#include "Schedule/ScheduleCharts.h"
#include "Schedule/ScheduleFields.h"
#include "Schedule/ScheduleFile.h"
#include "Schedule/ScheduleModels.h"
#include "Shared/DecimalSeparator.h"
#include "core/Frequencies.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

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

// A refused field's message: red, wrapped, and out of the layout while there is none.
QLabel* newMessage(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(190, 0, 0));
    label->setPalette(palette);
    label->hide();
    return label;
}

void replaceChart(QChartView* view, QChart* chart) {
    // A chart view gives up its old chart without deleting it.
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

constexpr int kTotalsColumns = 3; // caption-value pairs side by side above the table

} // namespace

ScheduleWindow::ScheduleWindow(QWidget* parent) : QMainWindow(parent) {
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

QWidget* ScheduleWindow::buildInputs() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);

    auto* loanBox = new QGroupBox(QStringLiteral("Loan"), panel);
    auto* grid = new QGridLayout(loanBox);
    int row = 0;
    // Caption, field and unit on one line, the field's message on the line under it.
    auto addField = [&](QGridLayout* into, const QString& caption, QWidget* field,
                        const QString& unit, ScheduleField problemField) {
        auto* captionLabel = new QLabel(caption, into->parentWidget());
        captionLabel->setBuddy(field);
        into->addWidget(captionLabel, row, 0);
        into->addWidget(field, row, 1);
        if (!unit.isEmpty())
            into->addWidget(new QLabel(unit, into->parentWidget()), row, 2);
        ++row;
        if (problemField != ScheduleField::Schedule) {
            QLabel* message = newMessage(into->parentWidget());
            messages_[problemField] = message;
            into->addWidget(message, row++, 1, 1, 2);
        }
    };

    loan = new QLineEdit(loanBox);
    addField(grid, QStringLiteral("Loan"), loan, QStringLiteral("U.S.D"), ScheduleField::Loan);
    frequency = new QComboBox(loanBox);
    for (const pelmora::FrequencyItem& item : pelmora::kFrequencyItems)
        frequency->addItem(QString::fromLatin1(item.listText), QString::fromLatin1(item.frek));
    frequency->setCurrentIndex(pelmora::kStartFrequencyItem);
    addField(grid, QStringLiteral("Frequency"), frequency, {}, ScheduleField::PaymentsPerYear);
    payments = new QLineEdit(loanBox);
    addField(grid, QStringLiteral("Number of payments"), payments, {}, ScheduleField::Payments);
    rate = new QLineEdit(loanBox);
    addField(grid, QStringLiteral("Annual rate"), rate, QStringLiteral("%"), ScheduleField::Rate);
    payment = new QLineEdit(loanBox);
    payment->setPlaceholderText(QStringLiteral("the level payment"));
    addField(grid, QStringLiteral("Payment"), payment, QStringLiteral("U.S.D"),
             ScheduleField::Payment);
    loanDate = new QDateEdit(QDate::currentDate(), loanBox);
    loanDate->setCalendarPopup(true);
    loanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    addField(grid, QStringLiteral("Loan date"), loanDate, {}, ScheduleField::LoanDate);
    timing = new QComboBox(loanBox);
    timing->addItem(QStringLiteral("End of period"));
    timing->addItem(QStringLiteral("Beginning of period"));
    addField(grid, QStringLiteral("Payments at"), timing, {}, ScheduleField::Timing);
    column->addWidget(loanBox);

    auto* extraBox = new QGroupBox(QStringLiteral("Extra payments"), panel);
    auto* extras = new QGridLayout(extraBox);
    row = 0;
    extraAmount = new QLineEdit(extraBox);
    extraAmount->setPlaceholderText(QStringLiteral("none"));
    addField(extras, QStringLiteral("With every payment"), extraAmount, QStringLiteral("U.S.D"),
             ScheduleField::ExtraAmount);
    extraFrom = new QLineEdit(extraBox);
    extraFrom->setPlaceholderText(QStringLiteral("1"));
    addField(extras, QStringLiteral("From payment"), extraFrom, {}, ScheduleField::ExtraFrom);
    extraTo = new QLineEdit(extraBox);
    extraTo->setPlaceholderText(QStringLiteral("the last"));
    addField(extras, QStringLiteral("To payment"), extraTo, {}, ScheduleField::ExtraTo);

    auto* lumpCaption = new QLabel(QStringLiteral("One-off extras"), extraBox);
    extras->addWidget(lumpCaption, row++, 0, 1, 3);
    lumps = new QTableWidget(0, 2, extraBox);
    lumps->setHorizontalHeaderLabels({QStringLiteral("Payment no."), QStringLiteral("Amount")});
    lumps->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lumps->verticalHeader()->hide();
    lumps->setMinimumHeight(110);
    lumpCaption->setBuddy(lumps);
    extras->addWidget(lumps, row++, 0, 1, 3);
    QLabel* lumpMessage = newMessage(extraBox);
    messages_[ScheduleField::Lump] = lumpMessage;
    extras->addWidget(lumpMessage, row++, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    addLump = new QPushButton(QStringLiteral("Add"), extraBox);
    removeLump = new QPushButton(QStringLiteral("Remove"), extraBox);
    buttons->addWidget(addLump);
    buttons->addWidget(removeLump);
    buttons->addStretch();
    extras->addLayout(buttons, row++, 0, 1, 3);
    column->addWidget(extraBox);
    column->addStretch();

    for (QLineEdit* field : {loan, payments, rate, payment, extraAmount, extraFrom, extraTo})
        field->setMinimumWidth(110);
    panel->setObjectName(QStringLiteral("inputs"));
    return panel;
}

QWidget* ScheduleWindow::buildResults() {
    auto* split = new QSplitter(Qt::Vertical, this);

    auto* upper = new QWidget(split);
    auto* column = new QVBoxLayout(upper);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* scheduleMessage = newMessage(upper);
    messages_[ScheduleField::Schedule] = scheduleMessage;
    column->addWidget(scheduleMessage);
    // The totals keep the room of their three lines while there are none, so the table
    // does not jump as a field turns bad and good again.
    auto* totals = new QWidget(upper);
    totalsGrid_ = new QGridLayout(totals);
    totalsGrid_->setContentsMargins(0, 0, 0, 0);
    totalsGrid_->setHorizontalSpacing(14);
    totals->setMinimumHeight(3 * (totals->fontMetrics().height() + totalsGrid_->verticalSpacing()));
    column->addWidget(totals);

    view = new QTabBar(upper);
    view->addTab(QStringLiteral("Every payment"));
    view->addTab(QStringLiteral("By year"));
    view->setDrawBase(false);
    view->setExpanding(false);
    column->addWidget(view);

    table = new QTableView(upper);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // Uniform rows and columns sized once: the view never measures the rows' texts,
    // so tens of thousands of rows open and scroll as fast as thirty.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(table, 1);

    auto* charts = new QSplitter(Qt::Horizontal, split);
    balanceChart = new QChartView(charts);
    yearChart = new QChartView(charts);
    for (QChartView* chartView : {balanceChart, yearChart}) {
        chartView->setRenderHint(QPainter::Antialiasing);
        chartView->setMinimumSize(260, 200);
    }
    split->addWidget(upper);
    split->addWidget(charts);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    switchView(0);
    return split;
}

void ScheduleWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    ExportCsv = file->addAction(QStringLiteral("Export as &CSV..."));
    ExportPdf = file->addAction(QStringLiteral("Export as &PDF..."));
    Print = file->addAction(QStringLiteral("&Print..."));
    Print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    Close = file->addAction(QStringLiteral("C&lose"));
    Close->setShortcut(QKeySequence::Close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    Copy = edit->addAction(QStringLiteral("&Copy rows"));
    Copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies rows only from the table; in a field it copies the field's text.
    Copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table->addAction(Copy);

    connect(ExportCsv, &QAction::triggered, this, &ScheduleWindow::exportCsv);
    connect(ExportPdf, &QAction::triggered, this, &ScheduleWindow::exportPdf);
    connect(Print, &QAction::triggered, this, &ScheduleWindow::print);
    connect(Copy, &QAction::triggered, this, &ScheduleWindow::copy);
    connect(Close, &QAction::triggered, this, &QWidget::close);
}

void ScheduleWindow::connectFields() {
    for (QLineEdit* field : {loan, payments, rate, payment, extraAmount, extraFrom, extraTo})
        connect(field, &QLineEdit::textEdited, this, &ScheduleWindow::recompute);
    connect(frequency, &QComboBox::currentIndexChanged, this, &ScheduleWindow::recompute);
    connect(timing, &QComboBox::currentIndexChanged, this, &ScheduleWindow::recompute);
    connect(loanDate, &QDateEdit::dateChanged, this, &ScheduleWindow::recompute);
    connect(lumps, &QTableWidget::itemChanged, this, &ScheduleWindow::recompute);
    connect(addLump, &QPushButton::clicked, this, [this] {
        const int row = lumps->rowCount();
        lumps->insertRow(row);
        lumps->setCurrentCell(row, 0);
        lumps->editItem(nullptr);
        lumps->edit(lumps->model()->index(row, 0));
    });
    connect(removeLump, &QPushButton::clicked, this, [this] {
        const int row = lumps->currentRow();
        if (row >= 0) {
            lumps->removeRow(row);
            recompute();
        }
    });
    connect(view, &QTabBar::currentChanged, this, &ScheduleWindow::switchView);
}

void ScheduleWindow::prefill(const ScheduleStart& start) {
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

QLabel* ScheduleWindow::messageLabel(ScheduleField field) {
    const auto found = messages_.find(field);
    // Problems of a choice that cannot be wrong on screen go with the schedule's own.
    return found != messages_.end() ? found->second : messages_.at(ScheduleField::Schedule);
}

QString ScheduleWindow::messageOf(ScheduleField field) const {
    const auto found = messages_.find(field);
    return found != messages_.end() ? found->second->text() : QString();
}

void ScheduleWindow::showProblem(const pelmora::ScheduleProblem& problem,
                                 const std::vector<int>& lumpRows) {
    QString message = QString::fromStdString(problem.message);
    if (problem.field == ScheduleField::Lump && problem.index >= 0 &&
        problem.index < static_cast<int>(lumpRows.size()))
        message = QStringLiteral("Row %1: ").arg(lumpRows[problem.index] + 1) + message;
    QLabel* label = messageLabel(problem.field);
    label->setText(label->text().isEmpty() ? message : label->text() + QLatin1Char('\n') + message);
    label->show();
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

    for (auto& [field, label] : messages_) {
        label->clear();
        label->hide();
    }
    const ReadSchedule read = readScheduleFields(texts, decimalSeparator());
    for (const pelmora::ScheduleProblem& problem : read.problems)
        showProblem(problem, read.lumpRows);
    if (!read.problems.empty()) {
        showSchedule(nullptr);
        QLabel* waiting = messages_.at(ScheduleField::Schedule);
        if (waiting->isHidden()) {
            waiting->setText(QStringLiteral("The schedule follows once the fields marked in red "
                                            "are mended."));
            waiting->show();
        }
        return;
    }
    try {
        inputs_ = read.inputs;
        showSchedule(std::make_shared<const pelmora::Schedule>(pelmora::computeSchedule(inputs_)));
    } catch (const pelmora::ScheduleError& error) {
        showProblem({error.field(), error.index(), error.what()}, read.lumpRows);
        showSchedule(nullptr);
    } catch (const std::exception& error) {
        showProblem({ScheduleField::Schedule, -1, error.what()}, read.lumpRows);
        showSchedule(nullptr);
    }
}

void ScheduleWindow::showSchedule(std::shared_ptr<const pelmora::Schedule> schedule) {
    schedule_ = std::move(schedule);
    const char separator = decimalSeparator();
    paymentRows->setSchedule(schedule_, separator);
    yearRows->setSchedule(schedule_, separator);
    if (schedule_) {
        replaceChart(balanceChart, makeBalanceChart(inputs_, *schedule_));
        replaceChart(yearChart, makeYearChart(*schedule_));
    } else {
        replaceChart(balanceChart, new QChart);
        replaceChart(yearChart, new QChart);
    }
    for (QAction* command : {ExportCsv, ExportPdf, Print, Copy})
        command->setEnabled(schedule_ != nullptr);
    showTotals();
}

void ScheduleWindow::showTotals() {
    const ReportFigures::Lines lines = schedule_ ? totalLines() : ReportFigures::Lines{};
    while (totalsLabels_.size() < static_cast<std::size_t>(lines.size())) {
        const int index = static_cast<int>(totalsLabels_.size());
        auto* caption = new QLabel(totalsGrid_->parentWidget());
        auto* value = new QLabel(totalsGrid_->parentWidget());
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        const int row = index / kTotalsColumns, column = 2 * (index % kTotalsColumns);
        totalsGrid_->addWidget(caption, row, column);
        totalsGrid_->addWidget(value, row, column + 1);
        caption->show(); // at once, not when the layout gets round to it
        value->show();
        totalsLabels_.emplace_back(caption, value);
    }
    for (std::size_t i = 0; i < totalsLabels_.size(); ++i) {
        const bool used = i < static_cast<std::size_t>(lines.size());
        totalsLabels_[i].first->setText(used ? lines[static_cast<qsizetype>(i)].first : QString());
        totalsLabels_[i].second->setText(used ? lines[static_cast<qsizetype>(i)].second
                                              : QString());
    }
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
    // Widths from one sample text per column, not from the rows: counts, dates, amounts
    // up to millions, and the note.
    const QFontMetrics metrics = table->fontMetrics();
    const QStringList titles = shown.columnTitles();
    for (int column = 0; column < titles.size(); ++column) {
        QString sample = QStringLiteral("9999999.99");
        if (column == 0)
            sample = QStringLiteral("99999");
        else if (!shown.isNumeric(column))
            sample = QStringLiteral("9999-99-99");
        table->setColumnWidth(column, std::max(metrics.horizontalAdvance(sample),
                                               metrics.horizontalAdvance(titles[column])) +
                                          16);
    }
}
