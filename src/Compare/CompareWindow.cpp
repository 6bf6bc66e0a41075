#include "Compare/CompareWindow.h"

#include "Compare/OfferColumn.h"
#include "Shared/Dialogs.h"
#include "Shared/FileDialogs.h"
#include "Shared/LocaleNumbers.h"

#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using pelmora::ComparisonRow;
using pelmora::kComparisonRows;

namespace {

std::chrono::year_month_day today() {
    const QDate date = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

QString shownDate(std::chrono::year_month_day date) {
    const QDate shown(int(date.year()), unsigned(date.month()), unsigned(date.day()));
    // The locale's short form, with the whole year: "1/31/57" leaves the century open.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return QLocale().toString(shown, format);
}

QString signedText(QString text, long long value) {
    return value > 0 ? QStringLiteral("+") + text : text;
}

// A rate in percent for a person: the machine text's figures with the locale's decimal
// point, "5.18 %" or "5,18 %".
QString percentText(long long value, ComparisonRow row) {
    return QString::fromStdString(pelmora::comparisonValueText(value, row))
               .replace(QLatin1Char('.'), QLocale().decimalPoint())
               .replace(QLatin1Char('-'), QLocale().negativeSign()) +
           QStringLiteral(" %");
}

// A figure of a row for a person, in the locale's form.
QString figureText(const pelmora::OfferFigures& figures, ComparisonRow row) {
    if (!figures.has(row))
        return QStringLiteral("no rate");
    switch (pelmora::comparisonRowKind(row)) {
    case pelmora::FigureKind::Percent:
        return percentText(figures.value(row), row);
    case pelmora::FigureKind::Money:
        return groupedMoney(figures.value(row));
    case pelmora::FigureKind::Count:
        return QLocale().toString(static_cast<qlonglong>(figures.value(row)));
    case pelmora::FigureKind::Date:
        return shownDate(figures.payoffDate);
    }
    return {};
}

QString differenceText(const pelmora::Comparison& comparison, std::size_t offer,
                       ComparisonRow row) {
    if (!comparison.hasDifference(offer, row))
        return {};
    const long long difference = comparison.differenceFromFirst(offer, row);
    switch (pelmora::comparisonRowKind(row)) {
    case pelmora::FigureKind::Percent: // in percentage points
        return signedText(percentText(difference, row), difference).chopped(2) +
               QStringLiteral(" pts");
    case pelmora::FigureKind::Money:
        return signedText(groupedMoney(difference), difference);
    case pelmora::FigureKind::Count:
        return signedText(QLocale().toString(static_cast<qlonglong>(difference)), difference);
    case pelmora::FigureKind::Date:
        return signedText(QLocale().toString(static_cast<qlonglong>(difference)), difference) +
               QStringLiteral(" days");
    }
    return {};
}

} // namespace

QString groupedMoney(pelmora::Money cents) {
    const QLocale locale;
    const pelmora::Money whole = cents / 100;
    const int rest = static_cast<int>(cents < 0 ? -(cents % 100) : cents % 100);
    QString text = locale.toString(static_cast<qlonglong>(whole < 0 ? -whole : whole));
    text += locale.decimalPoint() + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
    return cents < 0 ? locale.negativeSign() + text : text;
}

CompareWindow::CompareWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Compare Offers"));
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);

    auto* offersBox = new QWidget(central);
    offersRow_ = new QHBoxLayout(offersBox);
    offersRow_->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QVBoxLayout;
    addButton = new QPushButton(QStringLiteral("Add Offer"), central);
    removeButton = new QPushButton(QStringLiteral("Remove Offer"), central);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    offersRow_->addLayout(buttons);
    column->addWidget(offersBox);

    status = new QLabel(central);
    status->setWordWrap(true);
    QPalette red = status->palette();
    red.setColor(QPalette::WindowText, QColor(190, 0, 0));
    status->setPalette(red);
    column->addWidget(status);

    auto* split = new QSplitter(Qt::Vertical, central);
    auto* upper = new QWidget(split);
    auto* upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    table = new QTableWidget(upper);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    upperColumn->addWidget(table, 1);

    auto* refinance = new QGroupBox(QStringLiteral("Refinancing break-even"), upper);
    auto* refinanceRow = new QHBoxLayout(refinance);
    refinanceRow->addWidget(new QLabel(QStringLiteral("The first offer is the loan held; "
                                                      "refinance it with"),
                                       refinance));
    refinanceWith = new QComboBox(refinance);
    refinanceRow->addWidget(refinanceWith);
    refinanceRow->addWidget(new QLabel(QStringLiteral("Balance today"), refinance));
    typedBalance = new QLineEdit(refinance);
    typedBalance->setPlaceholderText(QStringLiteral("from its schedule"));
    refinanceRow->addWidget(typedBalance);
    breakEvenText = new QLabel(refinance);
    breakEvenText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    refinanceRow->addWidget(breakEvenText, 1);
    upperColumn->addWidget(refinance);

    auto* charts = new QSplitter(Qt::Horizontal, split);
    balanceChart = new QChartView(charts);
    costChart = new QChartView(charts);
    for (QChartView* view : {balanceChart, costChart}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(260, 220);
    }
    split->addWidget(upper);
    split->addWidget(charts);
    column->addWidget(split, 1);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    ExportCsv = file->addAction(QStringLiteral("Export as &CSV..."));
    ExportPdf = file->addAction(QStringLiteral("Export as &PDF..."));
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("C&lose"));
    close->setShortcut(QKeySequence::Close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    Copy = edit->addAction(QStringLiteral("&Copy table"));
    Copy->setShortcut(QKeySequence::Copy);
    Copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table->addAction(Copy);
    connect(ExportCsv, &QAction::triggered, this, &CompareWindow::exportCsv);
    connect(ExportPdf, &QAction::triggered, this, &CompareWindow::exportPdf);
    connect(Copy, &QAction::triggered, this, &CompareWindow::copy);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(addButton, &QPushButton::clicked, this, &CompareWindow::addOffer);
    connect(removeButton, &QPushButton::clicked, this, &CompareWindow::removeOffer);
    connect(refinanceWith, &QComboBox::currentIndexChanged, this, &CompareWindow::showBreakEven);
    connect(typedBalance, &QLineEdit::textChanged, this, &CompareWindow::showBreakEven);

    addOffer();
    addOffer();
    resize(1200, 860);
}

void CompareWindow::setOpenLoans(std::function<std::vector<OpenLoan>()> provider) {
    openLoans_ = std::move(provider);
}

void CompareWindow::addOffer() {
    if (columns.size() >= pelmora::kMostOffers)
        return;
    const int index = static_cast<int>(columns.size());
    auto* offer = new OfferColumn(index + 1, this);
    offersRow_->insertWidget(index, offer);
    columns.push_back(offer);
    connect(offer, &OfferColumn::changed, this, &CompareWindow::recompute);
    connect(offer->openFile, &QPushButton::clicked, this, [this, index] { openInto(index); });
    connect(offer->fromSchedule, &QPushButton::clicked, this,
            [this, index] { fromSchedule(index); });
    addButton->setEnabled(columns.size() < pelmora::kMostOffers);
    removeButton->setEnabled(columns.size() > 2);
    recompute();
}

void CompareWindow::removeOffer() {
    if (columns.size() <= 2)
        return;
    delete columns.back();
    columns.pop_back();
    addButton->setEnabled(true);
    removeButton->setEnabled(columns.size() > 2);
    recompute();
}

void CompareWindow::recompute() {
    offers_.clear();
    comparison_.reset();
    status->clear();
    bool waiting = false; // an offer nothing is typed in yet: no figures, and no message
    try {
        for (OfferColumn* column : columns) {
            if (column->isBlank()) {
                waiting = true;
                continue;
            }
            if (const QString problem = column->problem(); !problem.isEmpty())
                throw pelmora::CalcError(column->name().toStdString() + ": " +
                                         problem.toStdString());
            const pelmora::LoanInputs inputs = column->inputs();
            try {
                offers_.push_back(pelmora::Offer{column->name().toStdString(),
                                                 pelmora::loanScheduleInputs(inputs, today())});
            } catch (const pelmora::CalcError& error) {
                throw pelmora::CalcError(column->name().toStdString() + ": " + error.what());
            }
        }
        if (waiting)
            offers_.clear();
        else
            comparison_ = pelmora::compareOffers(offers_);
    } catch (const pelmora::CalcError& error) {
        offers_.clear();
        status->setText(QString::fromStdString(error.what()));
    }
    status->setVisible(!status->text().isEmpty());
    showComparison();
    showBreakEven();
}

void CompareWindow::showComparison() {
    const std::size_t count = columns.size();
    table->clear();
    table->setRowCount(static_cast<int>(kComparisonRows.size()));
    table->setColumnCount(static_cast<int>(2 * count - 1));
    QStringList titles;
    for (OfferColumn* column : columns)
        titles << column->name();
    for (std::size_t i = 1; i < count; ++i)
        titles << columns[i]->name() + QStringLiteral(" vs. ") + columns[0]->name();
    table->setHorizontalHeaderLabels(titles);
    QStringList rows;
    for (ComparisonRow row : kComparisonRows)
        rows << QString::fromLatin1(pelmora::comparisonRowTitle(row));
    table->setVerticalHeaderLabels(rows);
    for (std::size_t r = 0; r < kComparisonRows.size(); ++r) {
        QTableWidgetItem* header = table->verticalHeaderItem(static_cast<int>(r));
        switch (kComparisonRows[r]) {
        case ComparisonRow::Fees:
            header->setToolTip(QStringLiteral("Upfront, financed and periodic fees together"));
            break;
        case ComparisonRow::TotalCostOfCredit:
            header->setToolTip(QStringLiteral(
                "What the contract costs beyond the amount received: interest and fees, "
                "extra payments left out"));
            break;
        case ComparisonRow::AprEu:
            header->setToolTip(QStringLiteral(
                "The yearly rate of everything paid, interest and fees (Directive 2008/48/EC, "
                "Annex I), to two decimals; the lowest is the cheapest credit"));
            break;
        case ComparisonRow::AprUs:
            header->setToolTip(QStringLiteral(
                "The rate per payment period of the payments, times the periods in a year "
                "(Regulation Z, Appendix J), to three decimals"));
            break;
        default:
            break;
        }
    }
    for (QAction* command : {ExportCsv, ExportPdf, Copy})
        command->setEnabled(comparison_.has_value());
    refinanceWith->blockSignals(true);
    const int chosen = std::max(0, refinanceWith->currentIndex());
    refinanceWith->clear();
    for (std::size_t i = 1; i < count; ++i)
        refinanceWith->addItem(columns[i]->name());
    refinanceWith->setCurrentIndex(std::min(chosen, refinanceWith->count() - 1));
    refinanceWith->blockSignals(false);
    showCharts();
    if (!comparison_)
        return;
    QFont bold = table->font();
    bold.setBold(true);
    for (std::size_t r = 0; r < kComparisonRows.size(); ++r) {
        for (std::size_t i = 0; i < count; ++i) {
            const bool best = comparison_->best[r][i];
            auto* cell =
                new QTableWidgetItem(figureText(comparison_->offers[i], kComparisonRows[r]) +
                                     (best ? QStringLiteral(" \u2605") : QString()));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (best) {
                cell->setFont(bold);
                cell->setBackground(QColor(214, 240, 214));
                cell->setToolTip(QStringLiteral("The best (lowest) of the row"));
            }
            table->setItem(static_cast<int>(r), static_cast<int>(i), cell);
        }
        for (std::size_t i = 1; i < count; ++i) {
            auto* cell = new QTableWidgetItem(differenceText(*comparison_, i, kComparisonRows[r]));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(static_cast<int>(r), static_cast<int>(count + i - 1), cell);
        }
    }
}

void CompareWindow::showBreakEven() {
    breakEven_.reset();
    breakEvenText->clear();
    const int chosen = refinanceWith->currentIndex() + 1;
    if (!comparison_ || chosen < 1 || chosen >= static_cast<int>(offers_.size()))
        return;
    try {
        std::optional<pelmora::Money> balance;
        if (!typedBalance->text().trimmed().isEmpty()) {
            const LocaleReading reading =
                readLocaleNumber(typedBalance->text(), NumberKind::Amount);
            if (!reading.ok())
                throw pelmora::CalcError("Balance today: " + reading.problem.toStdString());
            balance = pelmora::parseMoney(reading.decimal);
        }
        breakEven_ =
            pelmora::computeBreakEven({offers_[0].inputs, offers_[chosen].inputs, balance});
        const pelmora::BreakEven& b = *breakEven_;
        breakEvenText->setText(
            QStringLiteral("Saving per payment %1 \u2022 break-even %2 \u2022 lifetime saving %3")
                .arg(groupedMoney(b.savingPerPayment),
                     b.breakEvenPayment
                         ? QStringLiteral("after payment %1").arg(*b.breakEvenPayment)
                         : QStringLiteral("never"),
                     groupedMoney(b.lifetimeSaving)));
        breakEvenText->setToolTip(
            QStringLiteral("The new loan borrows the %1 the first offer owes on %2 (its own loan "
                           "amount is not used). Break-even: the first payment after which its "
                           "interest so far plus its fees is below the first offer's interest "
                           "over as many payments.")
                .arg(groupedMoney(b.oldBalance), shownDate(b.date)));
    } catch (const pelmora::CalcError& error) {
        breakEvenText->setText(QString::fromStdString(error.what()));
    }
}

void CompareWindow::openInto(int offer) {
    report([&] {
        const QString path = fileDialogs().openFileName(
            this, QStringLiteral("Open Loan"), QStringLiteral("Pelmora loan files (*.pelmora)"));
        if (!path.isEmpty())
            openFileInto(offer, path);
    });
}

bool CompareWindow::openFileInto(int offer, const QString& path) {
    pelmora::ReadLoanFile read;
    try {
        read = pelmora::readLoanFileAt(path.toStdString());
    } catch (const pelmora::LoanFileError& error) {
        throw std::runtime_error(QFileInfo(path).fileName().toStdString() + ": " + error.what());
    }
    const QString name = read.file.name.empty() ? QFileInfo(path).completeBaseName()
                                                : QString::fromStdString(read.file.name);
    columns.at(static_cast<std::size_t>(offer))->setInputs(name, read.file.inputs);
    if (!read.notices.empty()) {
        QStringList lines;
        for (const std::string& notice : read.notices)
            lines << QString::fromStdString(notice);
        dialogs().notice(lines.join(QLatin1Char('\n')));
    }
    return true;
}

void CompareWindow::fromSchedule(int offer) {
    report([&] {
        const std::vector<OpenLoan> loans = openLoans_ ? openLoans_() : std::vector<OpenLoan>{};
        if (loans.empty())
            throw std::runtime_error("No schedule window is open");
        std::size_t pick = 0;
        if (loans.size() > 1) {
            QStringList titles;
            for (const OpenLoan& loan : loans)
                titles << loan.title;
            bool chosen = false;
            const QString title =
                QInputDialog::getItem(this, QStringLiteral("From Schedule"),
                                      QStringLiteral("Schedule window"), titles, 0, false, &chosen);
            if (!chosen)
                return;
            pick = static_cast<std::size_t>(titles.indexOf(title));
        }
        columns.at(static_cast<std::size_t>(offer))
            ->setInputs(loans[pick].title, loans[pick].inputs);
    });
}
