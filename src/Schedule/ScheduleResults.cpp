// The schedule window's right side and its menus: the table with its two views, the two
// charts in tabs, the status column beside them (the totals, or the list of problems) and
// how the totals fill it; and how the fields' edits reach recompute.
#include "Schedule/ScheduleWindow.h"

#include "Schedule/ScheduleChartView.h"
#include "Schedule/ScheduleModels.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A total's value, bold, is as wide as the widest of these figures or its own text; a
// sentence in place of a figure (why a rate does not exist) wraps at that width. Loans up
// to the millions then keep one width, so the table does not move as figures are typed.
const char* const kWidestUsualValue = "9,999,999.99";
// The caption every schedule shows that takes the most room.
const char* const kWidestUsualCaption = "Total amount payable";
// The lines of totals a strip above the table shows at once on a narrow screen.
constexpr int kStripLines = 4;

QLabel* wrappedLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QFont boldFont(QFont font) {
    font.setBold(true);
    return font;
}

} // namespace

QWidget* ScheduleWindow::buildResults() {
    auto* results = new QWidget(this);
    resultsColumn_ = new QVBoxLayout(results);
    resultsColumn_->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    resultsColumn_->addLayout(row, 1);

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
    charts->setAccessibleName(QStringLiteral("Charts")); // a Tab stop of its own
    balanceChart = new ScheduleChartView(ScheduleChartView::Balance, charts);
    yearChart = new ScheduleChartView(ScheduleChartView::Years, charts);
    charts->addTab(balanceChart, QStringLiteral("Balan&ce"));
    charts->addTab(yearChart, QStringLiteral("Pa&id per year"));
    split->addWidget(upper);
    split->addWidget(charts);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    row->addWidget(split, 1);

    // Beside the table and the charts, the status column: the totals, one caption and
    // value a line, never scrolled or cut (the column is as tall as their lines, and the
    // window's least height with it); or, while a field is refused, the list of problems
    // in their place. The column keeps its width as problems come and go, so the table
    // stays where it is.
    statusBox_ = new QGroupBox(QStringLiteral("Totals"), results);
    auto* boxColumn = new QVBoxLayout(statusBox_);
    // Narrow side margins: at 14 pt on a 1280-pixel screen every pixel of width counts.
    const QMargins margins = boxColumn->contentsMargins();
    boxColumn->setContentsMargins(4, margins.top(), 4, margins.bottom());
    status_ = new QStackedWidget(statusBox_);
    status_->setObjectName(QStringLiteral("status"));
    boxColumn->addWidget(status_);
    auto* totals = new QWidget(status_);
    auto* totalsColumn = new QVBoxLayout(totals);
    totalsColumn->setContentsMargins(0, 0, 0, 0);
    totalsGrid_ = new QGridLayout;
    totalsGrid_->setHorizontalSpacing(10);
    totalsGrid_->setVerticalSpacing(2);
    totalsColumn->addLayout(totalsGrid_);
    note_ = wrappedLabel(totals);
    note_->setObjectName(QStringLiteral("balloonNote"));
    note_->hide();
    totalsColumn->addWidget(note_);
    totalsColumn->addStretch();
    status_->addWidget(totals);

    // Every problem, one line each, in the status column's own colour for errors; it
    // scrolls where there are more than the column holds, and asks for no height of its
    // own, so only the totals set the column's least height.
    problems_ = wrappedLabel(status_);
    problems_->setObjectName(QStringLiteral("problems"));
    problems_->setAccessibleName(QStringLiteral("Problems"));
    QPalette red = problems_->palette();
    const bool dark = red.color(QPalette::Window).lightness() < 128;
    red.setColor(QPalette::WindowText, dark ? QColor(255, 130, 130) : QColor(170, 0, 0));
    problems_->setPalette(red);
    auto* problemsPage = new QScrollArea(status_);
    problemsPage->setWidget(problems_);
    problemsPage->setWidgetResizable(true);
    problemsPage->setFrameShape(QFrame::NoFrame);
    problemsPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    problemsPage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Tab stops here while problems show, so a long list scrolls by keyboard.
    problemsPage->setAccessibleName(QStringLiteral("Problems"));
    status_->addWidget(problemsPage);
    row->addWidget(statusBox_);
    sizeStatusColumn();
    switchView(0);
    return results;
}

void ScheduleWindow::showTotals() {
    const TotalLines lines = schedule_ ? totalLines() : TotalLines{};
    while (totalsLabels_.size() < static_cast<std::size_t>(lines.size())) {
        const int row = static_cast<int>(totalsLabels_.size());
        auto* caption = new QLabel(totalsGrid_->parentWidget());
        auto* value = new QLabel(totalsGrid_->parentWidget());
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setFont(boldFont(value->font()));
        totalsGrid_->addWidget(caption, row, 0, Qt::AlignTop);
        totalsGrid_->addWidget(value, row, 1, Qt::AlignTop);
        caption->show(); // at once, not when the layout gets round to it
        value->show();
        totalsLabels_.emplace_back(caption, value);
    }
    for (std::size_t i = 0; i < totalsLabels_.size(); ++i) {
        const bool used = i < static_cast<std::size_t>(lines.size());
        const TotalLine line = used ? lines[static_cast<qsizetype>(i)] : TotalLine{};
        auto [caption, value] = totalsLabels_[i];
        caption->setText(line.caption);
        value->setText(line.value);
        // Lines the schedule does not have take no room.
        caption->setVisible(used);
        value->setVisible(used);
        // A sentence in place of a figure wraps in its cell.
        value->setWordWrap(line.value.size() > QLatin1String(kWidestUsualValue).size());
        // A screen reader reads the value with its caption ("APR (EU) 6.8 %"), and the
        // explanation with it.
        value->setAccessibleName(
            line.caption.isEmpty() ? QString() : line.caption + QLatin1Char(' ') + line.value);
        for (QLabel* label : {caption, value}) {
            label->setToolTip(line.explanation);
            label->setAccessibleDescription(line.explanation);
        }
    }
}

// The column is as wide as its widest caption and value, and no narrower than a usual
// loan's, so it keeps one width while figures are typed. While problems show there are no
// totals to measure: the column keeps the width the last totals gave it.
void ScheduleWindow::sizeStatusColumn() {
    if (status_->currentIndex() == 1 && !schedule_)
        return;
    const QFontMetrics captionMetrics = fontMetrics();
    const QFontMetrics valueMetrics(boldFont(font()));
    int captionWidth = captionMetrics.horizontalAdvance(QLatin1String(kWidestUsualCaption));
    int valueWidth = valueMetrics.horizontalAdvance(QLatin1String(kWidestUsualValue));
    for (const auto& [caption, value] : totalsLabels_) {
        if (caption->isHidden())
            continue;
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
        if (!value->wordWrap())
            valueWidth = std::max(valueWidth, value->sizeHint().width());
    }
    for (const auto& pair : totalsLabels_)
        pair.second->setFixedWidth(valueWidth);
    const int width = captionWidth + totalsGrid_->horizontalSpacing() + valueWidth;
    status_->setFixedWidth(width);
    // A wrapped note asks for the lines it takes at the column's width.
    note_->setMinimumHeight(note_->isHidden() ? 0 : note_->heightForWidth(width));
}

// A screen too narrow for the column beside the table (under 1280 pixels as the window
// sees them: 1280x1024 at twice the scale) gets the totals above the table instead, in a
// strip of a few lines that scrolls, as wide as the table and the charts.
void ScheduleWindow::putStatusAboveTable() {
    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("statusStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->setWidget(statusBox_); // takes it out of the row beside the table
    strip->setAccessibleName(statusBox_->title());
    // The lines shown, and about two more for the box's title and margins.
    const QMargins margins = statusBox_->layout()->contentsMargins();
    strip->setFixedHeight((kStripLines + 2) * fontMetrics().lineSpacing() + margins.top() +
                          margins.bottom());
    resultsColumn_->insertWidget(0, strip);
    // Moved widgets are hidden until shown again, once the window has been created.
    statusBox_->show();
    strip->show();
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
