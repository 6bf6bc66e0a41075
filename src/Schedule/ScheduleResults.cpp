// The schedule window's right side and its menus: the status area (totals, or the list
// of problems) and how the totals fill it, the table with its two views, the two charts in tabs;
// and how the fields' edits reach recompute.
#include "Schedule/ScheduleWindow.h"

#include "Schedule/ScheduleChartView.h"
#include "Schedule/ScheduleModels.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// The status area keeps the height of this many lines whatever it shows, so the table
// stays where it is as problems come and go.
constexpr int kStatusLines = 4;
constexpr int kTotalsColumns = 4;   // caption-value pairs side by side above the table
constexpr int kLongestValue = 30;   // characters of a total's value kept on one line
constexpr int kNarrowestValue = 12; // characters a line of a wrapped value keeps at least

QLabel* wrappedLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The status area's pages scroll up and down when they hold more than its lines.
QScrollArea* scrolling(QWidget* page, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// Calls back whenever the watched widget is resized.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QWidget* watched, std::function<void()> resized)
        : QObject(watched), resized_(std::move(resized)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            resized_();
        return false;
    }

private:
    std::function<void()> resized_;
};

} // namespace

QWidget* ScheduleWindow::buildResults() {
    auto* results = new QWidget(this);
    auto* column = new QVBoxLayout(results);
    column->setContentsMargins(0, 0, 0, 0);

    status_ = new QStackedWidget(results);
    status_->setObjectName(QStringLiteral("status"));
    auto* totals = new QWidget(status_);
    auto* totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(0, 0, 0, 0);
    totalsGrid_ = new QGridLayout;
    totalsGrid_->setHorizontalSpacing(14);
    // Rows a line apart, so the area's lines hold as many rows of totals.
    totalsGrid_->setVerticalSpacing(0);
    totalsColumn->addLayout(totalsGrid_);
    note_ = wrappedLabel(totals);
    note_->setObjectName(QStringLiteral("balloonNote"));
    note_->hide();
    totalsColumn->addWidget(note_);
    totalsColumn->addStretch();
    status_->addWidget(scrolling(totals, status_));

    // Every problem, one line each, in the status area's own colour for errors; it
    // scrolls where there are more than the area holds.
    problems_ = wrappedLabel(status_);
    problems_->setObjectName(QStringLiteral("problems"));
    problems_->setAccessibleName(QStringLiteral("Problems"));
    QPalette red = problems_->palette();
    const bool dark = red.color(QPalette::Window).lightness() < 128;
    red.setColor(QPalette::WindowText, dark ? QColor(255, 130, 130) : QColor(170, 0, 0));
    problems_->setPalette(red);
    status_->addWidget(scrolling(problems_, status_));
    const int lineHeight = fontMetrics().lineSpacing();
    status_->setFixedHeight(kStatusLines * lineHeight + 6);
    // The totals take as many columns as the area's own width holds, known only once the
    // layout has placed it (after the window's resize).
    new ResizeWatch(status_, [this] { reflowTotals(); });
    column->addWidget(status_);

    auto* split = new QSplitter(Qt::Vertical, results);
    auto* upper = new QWidget(split);
    auto* tableColumn = new QVBoxLayout(upper);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    view = new QTabBar(upper);
    view->addTab(QStringLiteral("Every pa&yment"));
    view->addTab(QStringLiteral("&By year"));
    view->setDrawBase(false);
    view->setExpanding(false);
    view->setAccessibleName(QStringLiteral("Schedule view"));
    tableColumn->addWidget(view);

    table = new QTableView(upper);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    // Tab moves on to the next control; the arrow keys move inside the table.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    // Uniform rows and columns sized from the models' widest texts: the view never
    // measures the rows' texts, so tens of thousands of rows open and scroll as fast as thirty.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumHeight(5 * (table->fontMetrics().height() + 6));
    table->setAccessibleName(QStringLiteral("Amortization schedule"));
    table->setAccessibleDescription(QStringLiteral(
        "One row per payment, or per calendar year in the By year view; arrow keys move "
        "between cells, Tab leaves the table"));
    tableColumn->addWidget(table, 1);

    charts = new QTabWidget(split);
    charts->setDocumentMode(true);
    balanceChart = new ScheduleChartView(ScheduleChartView::Balance, charts);
    yearChart = new ScheduleChartView(ScheduleChartView::Years, charts);
    charts->addTab(balanceChart, QStringLiteral("Balan&ce"));
    charts->addTab(yearChart, QStringLiteral("Pa&id per year"));
    split->addWidget(upper);
    split->addWidget(charts);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    column->addWidget(split, 1);
    switchView(0);
    return results;
}

void ScheduleWindow::showTotals() {
    const TotalLines lines = schedule_ ? totalLines() : TotalLines{};
    while (totalsLabels_.size() < static_cast<std::size_t>(lines.size())) {
        auto* caption = new QLabel(totalsGrid_->parentWidget());
        auto* value = new QLabel(totalsGrid_->parentWidget());
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        caption->show(); // at once, not when the layout gets round to it
        value->show();
        totalsLabels_.emplace_back(caption, value);
    }
    for (std::size_t i = 0; i < totalsLabels_.size(); ++i) {
        const TotalLine line = i < static_cast<std::size_t>(lines.size())
                                   ? lines[static_cast<qsizetype>(i)]
                                   : TotalLine{};
        auto [caption, value] = totalsLabels_[i];
        caption->setText(line.caption);
        value->setText(line.value);
        // A sentence in place of a figure (why a rate does not exist) wraps in its cell.
        const bool wraps = line.value.size() > kLongestValue;
        value->setWordWrap(wraps);
        // A screen reader reads the value with its caption ("APR (EU) 6.8 %"), and the
        // explanation with it.
        value->setAccessibleName(
            line.caption.isEmpty() ? QString() : line.caption + QLatin1Char(' ') + line.value);
        for (QLabel* label : {caption, value}) {
            label->setToolTip(line.explanation);
            label->setAccessibleDescription(line.explanation);
        }
    }
    totalsColumns_ = 0;
    reflowTotals();
}

// As many caption-value pairs side by side as the width takes, up to four: a narrow
// window shows them one under the other (the status area scrolls if they outgrow it).
void ScheduleWindow::reflowTotals() {
    // Each of the grid's columns is as wide as its widest caption or value: n pairs a row
    // need the sum of those widths, beside the scroll bar the area may show.
    const int longest = kLongestValue * fontMetrics().averageCharWidth();
    const int spacing = totalsGrid_->horizontalSpacing();
    const int room = status_->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A wrapped value takes a line of kLongestValue characters where there is room, and no
    // fewer than kNarrowestValue where the window is narrow.
    const int narrowest = kNarrowestValue * fontMetrics().averageCharWidth();
    int wrapped = longest;
    const auto width = [&](const QLabel* label) {
        return label->wordWrap() ? wrapped : label->sizeHint().width();
    };
    const auto needed = [&](int columns) {
        std::vector<int> widths(static_cast<std::size_t>(2 * columns), 0);
        for (std::size_t i = 0; i < totalsLabels_.size(); ++i) {
            const auto column = 2 * (i % static_cast<std::size_t>(columns));
            widths[column] = std::max(widths[column], width(totalsLabels_[i].first));
            widths[column + 1] = std::max(widths[column + 1], width(totalsLabels_[i].second));
        }
        int sum = (2 * columns - 1) * spacing;
        for (const int w : widths)
            sum += w;
        return sum;
    };
    // One pair a row always fits: the area is never narrower than that.
    wrapped = narrowest;
    status_->setMinimumWidth(needed(1) + status_->width() - room);
    wrapped = longest;
    int columns = kTotalsColumns;
    while (columns > 1 && needed(columns) > room)
        --columns;
    if (columns == 1)
        wrapped = std::max(narrowest, longest - std::max(0, needed(1) - room));
    for (const auto& pair : totalsLabels_)
        pair.second->setMinimumWidth(pair.second->wordWrap() ? wrapped : 0);
    if (columns == totalsColumns_)
        return;
    totalsColumns_ = columns;
    for (const auto& [caption, value] : totalsLabels_) {
        totalsGrid_->removeWidget(caption);
        totalsGrid_->removeWidget(value);
    }
    for (std::size_t i = 0; i < totalsLabels_.size(); ++i) {
        const int row = static_cast<int>(i) / columns, column = 2 * (static_cast<int>(i) % columns);
        totalsGrid_->addWidget(totalsLabels_[i].first, row, column, Qt::AlignTop);
        totalsGrid_->addWidget(totalsLabels_[i].second, row, column + 1, Qt::AlignTop);
    }
}

void ScheduleWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    ImportPayments = file->addAction(QStringLiteral("&Import Payments..."));
    file->addSeparator();
    ExportCsv = file->addAction(QStringLiteral("Export as &CSV..."));
    ExportPdf = file->addAction(QStringLiteral("Export as P&DF...")); // P is Print's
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

    connect(ImportPayments, &QAction::triggered, this, &ScheduleWindow::importPayments);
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
