/*
 * The comparison window: offer columns in a scrolling row above tabs of figures and charts, a
 * problem line under them and File and Edit menus. Each edit in a column, and each added or
 * removed column, runs recompute, which turns the complete columns into core offers, compares them
 * once there are two and then refreshes the table and the break-even. offers_, shown_ and
 * comparison_ are rebuilt together on every recompute, with offers_[i] belonging to shown_[i];
 * showBreakEven reads offers_ at the chooser's index plus one. The window's size and the
 * splitter's division are settled once, when it is first shown.
 */
#include "Compare/CompareWindow.h"

#include "Compare/CompareTexts.h"
#include "Compare/OfferColumn.h"
#include "Shared/Dialogs.h"
#include "Shared/FileDialogs.h"
#include "Shared/ListAccessible.h"
#include "Shared/LocaleNumbers.h"

#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

std::chrono::year_month_day today() {
    // Schedules are built as of today's date on this machine.
    const QDate date = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

} // namespace

// The order matters: buildFigures makes the table and the refinancing fields before buildMenu adds
// Copy to the table and before their signals are connected, and the charts are styled before the
// first addOffer recomputes and draws them. Two offers are made because removeOffer never goes
// below two.
CompareWindow::CompareWindow(QWidget* parent) : QMainWindow(parent) {
    InstallListAccessibility(); // before the lists exist: Qt keeps the first reading
    setWindowTitle(QStringLiteral("Compare Offers"));
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);

    // The offers' fields, side by side; they scroll where the screen is too short for
    // them and the whole table of figures.
    auto* offersBox = new QWidget;
    // The buttons end up last in this row; each new column is inserted at its own index, ahead of
    // them.
    offersRow_ = new QHBoxLayout(offersBox);
    offersRow_->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QVBoxLayout;
    addButton = new QPushButton(QStringLiteral("Add Offer"), offersBox);
    removeButton = new QPushButton(QStringLiteral("Remove Offer"), offersBox);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    offersRow_->addLayout(buttons);
    offersArea = new QScrollArea(central);
    offersArea->setWidget(offersBox);
    offersArea->setWidgetResizable(true);
    offersArea->setFrameShape(QFrame::NoFrame);
    offersArea->setFocusPolicy(Qt::NoFocus); // its fields are the Tab stops
    offersArea->setAccessibleName(QStringLiteral("Offers"));

    status = new QLabel(central);
    status->setWordWrap(true);
    status->setAccessibleName(QStringLiteral("Problem"));
    colourStatus();

    pages = new QTabWidget(central);
    pages->setDocumentMode(true);
    pages->addTab(buildFigures(), QStringLiteral("&Figures"));
    pages->addTab(buildCharts(), QStringLiteral("C&harts"));
    pages->setAccessibleName(QStringLiteral("Figures and charts"));

    // Neither part of the splitter can be collapsed to nothing; it takes all the spare height, and
    // the problem line sits below it.
    split_ = new QSplitter(Qt::Vertical, central);
    split_->addWidget(offersArea);
    split_->addWidget(pages);
    split_->setChildrenCollapsible(false);
    column->addWidget(split_, 1);
    column->addWidget(status);
    setCentralWidget(central);
    buildMenu();

    connect(addButton, &QPushButton::clicked, this, &CompareWindow::addOffer);
    connect(removeButton, &QPushButton::clicked, this, &CompareWindow::removeOffer);
    connect(refinanceWith, &QComboBox::currentIndexChanged, this, &CompareWindow::showBreakEven);
    connect(typedBalance, &QLineEdit::textChanged, this, &CompareWindow::showBreakEven);

    styleCharts();
    addOffer();
    addOffer();
    resize(1200, 820);
}

QWidget* CompareWindow::buildFigures() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    table = new QTableWidget(page);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setTabKeyNavigation(false); // arrow keys inside, Tab on to the next control
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every row is always shown whole (fitTable): the table never scrolls up and down.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setAccessibleName(QStringLiteral("Comparison of offers"));
    table->setAccessibleDescription(
        QStringLiteral("A row per figure, a column per offer and then each offer's difference "
                       "from the first; the lowest of each row is marked best"));
    column->addWidget(table);

    auto* refinance = new QGroupBox(QStringLiteral("Refinancing break-even"), page);
    auto* grid = new QGridLayout(refinance);
    auto* withCaption = new QLabel(
        QStringLiteral("The first offer is the loan held; &refinance it with"), refinance);
    // Lists the offers after the first, so entry i stands for offer i + 1.
    refinanceWith = new QComboBox(refinance);
    withCaption->setBuddy(refinanceWith);
    refinanceWith->setAccessibleName(QStringLiteral("Refinance with"));
    auto* balanceCaption = new QLabel(QStringLiteral("Balance &today"), refinance);
    typedBalance = new QLineEdit(refinance);
    typedBalance->setPlaceholderText(QStringLiteral("from its schedule"));
    balanceCaption->setBuddy(typedBalance);
    typedBalance->setAccessibleName(QStringLiteral("Balance today"));
    typedBalance->setAccessibleDescription(
        QStringLiteral("What the first offer owes today; empty: the balance its schedule gives"));
    breakEvenText = new QLabel(refinance);
    breakEvenText->setWordWrap(true);
    breakEvenText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    breakEvenText->setAccessibleName(QStringLiteral("Break-even"));
    grid->addWidget(withCaption, 0, 0);
    grid->addWidget(refinanceWith, 0, 1);
    grid->addWidget(balanceCaption, 0, 2);
    grid->addWidget(typedBalance, 0, 3);
    // The empty fifth column takes the spare width, so the fields keep their own sizes.
    grid->setColumnStretch(4, 1);
    grid->addWidget(breakEvenText, 1, 0, 1, 5);
    column->addWidget(refinance);
    column->addStretch();
    return page;
}

QWidget* CompareWindow::buildCharts() {
    auto* charts = new QSplitter(Qt::Horizontal);
    balanceChart = new QChartView(charts);
    costChart = new QChartView(charts);
    balanceChart->setAccessibleName(QStringLiteral("Balance chart"));
    costChart->setAccessibleName(QStringLiteral("Cumulative cost chart"));
    for (QChartView* view : {balanceChart, costChart}) {
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(200, 160);
        view->setFocusPolicy(Qt::NoFocus);
    }
    charts->setChildrenCollapsible(false);
    return charts;
}

void CompareWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    ExportCsv = file->addAction(QStringLiteral("Export as &CSV..."));
    ExportPdf = file->addAction(QStringLiteral("Export as &PDF..."));
    Print = file->addAction(QStringLiteral("&Print..."));
    Print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("C&lose"));
    close->setShortcut(QKeySequence::Close);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    Copy = edit->addAction(QStringLiteral("&Copy table"));
    Copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the focus is in the table or its children, so copying in an
    // offer's field still copies that field's text.
    Copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table->addAction(Copy);
    connect(ExportCsv, &QAction::triggered, this, &CompareWindow::exportCsv);
    connect(ExportPdf, &QAction::triggered, this, &CompareWindow::exportPdf);
    connect(Print, &QAction::triggered, this, &CompareWindow::print);
    connect(Copy, &QAction::triggered, this, &CompareWindow::copy);
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void CompareWindow::setOpenLoans(std::function<std::vector<OpenLoan>()> provider) {
    openLoans_ = std::move(provider);
}

void CompareWindow::setScheduleOpener(std::function<void(const OpenLoan&)> opener) {
    openSchedule_ = std::move(opener);
}

void CompareWindow::addOffer() {
    // Adding stops at kMostOffers; the button is disabled there too.
    if (columns.size() >= pelmora::kMostOffers)
        return;
    const int index = static_cast<int>(columns.size());
    auto* offer = new OfferColumn(index + 1, offersArea->widget());
    offersRow_->insertWidget(index, offer);
    columns.push_back(offer);
    connect(offer, &OfferColumn::changed, this, &CompareWindow::recompute);
    // Each index is captured by value; it stays valid because removeOffer only ever deletes the
    // last column.
    connect(offer->openFile, &QPushButton::clicked, this, [this, index] { openInto(index); });
    connect(offer->fromSchedule, &QPushButton::clicked, this,
            [this, index] { fromSchedule(index); });
    connect(offer->openSchedule, &QPushButton::clicked, this,
            [this, index] { openInSchedule(index); });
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

// Everything is rebuilt from the columns each time: blank columns are skipped, and the first
// problem or calculation error, prefixed with its column's name, clears the offers and the
// comparison and is shown on the problem line.
void CompareWindow::recompute() {
    offers_.clear();
    shown_.clear();
    comparison_.reset();
    status->clear();
    // An offer nothing is typed in yet gives no message and is left out: the complete
    // ones are compared as soon as there are two of them.
    try {
        for (OfferColumn* column : columns) {
            if (column->isBlank())
                continue;
            if (const QString problem = column->problem(); !problem.isEmpty())
                throw pelmora::CalcError(column->name().toStdString() + ": " +
                                         problem.toStdString());
            const pelmora::LoanInputs inputs = column->inputs();
            try {
                offers_.push_back(pelmora::Offer{column->name().toStdString(),
                                                 pelmora::loanScheduleInputs(inputs, today())});
                shown_.push_back(column);
            } catch (const pelmora::CalcError& error) {
                throw pelmora::CalcError(column->name().toStdString() + ": " + error.what());
            }
        }
        if (offers_.size() >= 2)
            comparison_ = pelmora::compareOffers(offers_);
    } catch (const pelmora::CalcError& error) {
        offers_.clear();
        comparison_.reset();
        status->setText(QString::fromStdString(error.what()));
    }
    // Without a comparison the table still gets a heading for every column, and the emptied
    // offers_ make showBreakEven return at once.
    if (!comparison_) {
        offers_.clear();
        shown_ = columns;
    }
    status->setVisible(!status->text().isEmpty());
    showComparison();
    showBreakEven();
}

// Sized and placed before the window first maps, as a window manager places a window by
// the size it is mapped with.
void CompareWindow::setVisible(bool visible) {
    // Runs only once; polishing first makes the size hints reflect the style before the window is
    // sized.
    if (visible && !placed_) {
        placed_ = true;
        ensurePolished();
        placeOnScreen();
    }
    QMainWindow::setVisible(visible);
    // The splitter's height is known only after the window has been laid out for showing, so the
    // division comes after the base call.
    if (visible && !divided_) {
        divided_ = true;
        divideHeight();
    }
}

// The offers' fields as tall as they ask, where the figures leave room for them; the
// figures and charts take the rest.
void CompareWindow::divideHeight() {
    // The layout is activated so that the size hints and heights read below are current.
    if (QLayout* whole = layout())
        whole->activate();
    const QWidget* fields = offersArea->widget();
    int wanted = fields->sizeHint().height() + 2 * offersArea->frameWidth();
    // When the fields are wider than the viewport, a scroll bar across will take height too.
    if (fields->sizeHint().width() > offersArea->viewport()->width())
        wanted += offersArea->horizontalScrollBar()->sizeHint().height();
    const int total = split_->height() - split_->handleWidth();
    // The offers get the height they ask for, but never so much that the tabs drop below their
    // minimum, and never less than 0: with a total of 700, tabs needing 400 and fields wanting
    // 350, the offers get 300.
    const int offers = std::max(0, std::min(wanted, total - pages->minimumSizeHint().height()));
    split_->setSizes({offers, total - offers});
}

// No larger than the screen's available area, frame and title bar included, and wholly
// inside it.
void CompareWindow::placeOnScreen() {
    const QScreen* shown = screen();
    if (!shown)
        return;
    const QRect room = shown->availableGeometry();
    QSize frame = frameGeometry().size() - geometry().size();
    // An unframed window reports no frame, so a guess of 6 points per side and 36 for the title
    // bar stands in.
    if (frame.isEmpty())
        frame = QSize(2 * 6, 36); // before the window manager has framed it
    // The window is capped at the room left once the frame is taken off, but never made smaller
    // than its minimum size hint.
    const QSize most = (room.size() - frame).expandedTo(minimumSizeHint());
    resize(size().boundedTo(most));
    QRect outer(frameGeometry().topLeft(), size() + frame);
    if (!room.contains(outer)) {
        // Centred in the available area, then pushed right and down so its top-left corner stays
        // inside.
        outer.moveCenter(room.center());
        outer.moveTop(std::max(room.top(), outer.top()));
        outer.moveLeft(std::max(room.left(), outer.left()));
        move(outer.topLeft());
    }
}

// An error in a red that stays readable on the window's own ground, light or dark.
void CompareWindow::colourStatus() {
    QPalette red = palette();
    red.setColor(QPalette::WindowText, errorText(palette()));
    status->setPalette(red);
}

void CompareWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A change event can arrive while the constructor is still running, before the table exists.
    if (!table)
        return; // still being built
    if (event->type() == QEvent::PaletteChange) {
        colourStatus();
        styleCharts();
        showComparison(); // the best marks' ground
    } else if (event->type() == QEvent::FontChange) {
        fitTable();
    }
}

void CompareWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitTable();
}

void CompareWindow::openInSchedule(int offer) {
    // at() throws on an index outside the columns.
    const OfferColumn* column = columns.at(static_cast<std::size_t>(offer));
    if (openSchedule_)
        openSchedule_({column->name(), column->inputs()});
}

void CompareWindow::showBreakEven() {
    breakEven_.reset();
    breakEvenText->clear();
    breakEvenText->setToolTip(QString());
    // With no entry the index is −1, so chosen is 0 and nothing is computed; an index past the
    // compared offers also returns.
    const int chosen = refinanceWith->currentIndex() + 1;
    if (!comparison_ || chosen < 1 || chosen >= static_cast<int>(offers_.size()))
        return;
    try {
        std::optional<pelmora::Money> balance;
        // An empty field leaves the balance unset, and the first offer's schedule then supplies
        // it.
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
        breakEvenText->setText(breakEvenSummary(b));
        breakEvenText->setToolTip(
            QStringLiteral("The new loan borrows the %1 the first offer owes on %2 (its own loan "
                           "amount is not used). Break-even: the first payment after which its "
                           "interest so far plus its fees is below the first offer's interest "
                           "over as many payments.")
                .arg(groupedMoney(b.oldBalance), isoDate(b.date)));
    } catch (const pelmora::CalcError& error) {
        breakEvenText->setText(QString::fromStdString(error.what()));
    }
    // The description repeats whatever the label now shows, an error message included.
    breakEvenText->setAccessibleDescription(breakEvenText->text());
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
        // A file error is rethrown with the file's name in front of it.
        throw std::runtime_error(QFileInfo(path).fileName().toStdString() + ": " + error.what());
    }
    // The name stored in the file wins; a file without one is named after its file name, extension
    // dropped.
    const QString name = read.file.name.empty() ? QFileInfo(path).completeBaseName()
                                                : QString::fromStdString(read.file.name);
    columns.at(static_cast<std::size_t>(offer))->setSource(QFileInfo(path).fileName());
    columns.at(static_cast<std::size_t>(offer))->setInputs(name, read.file.inputs);
    if (!read.notices.empty()) {
        QStringList lines;
        for (const std::string& notice : read.notices)
            lines << QString::fromStdString(notice);
        // All notices are shown together, one per line.
        dialogs().notice(lines.join(QLatin1Char('\n')));
    }
    return true;
}

void CompareWindow::fromSchedule(int offer) {
    report([&] {
        // With no provider set, the list is empty and this counts as no window being open.
        const std::vector<OpenLoan> loans = openLoans_ ? openLoans_() : std::vector<OpenLoan>{};
        if (loans.empty())
            throw std::runtime_error("No schedule window is open");
        std::size_t pick = 0;
        // A single schedule window is used without asking.
        if (loans.size() > 1) {
            QStringList titles;
            for (const OpenLoan& loan : loans)
                titles << loan.title;
            bool chosen = false;
            const QString title =
                QInputDialog::getItem(this, QStringLiteral("From Schedule"),
                                      QStringLiteral("Schedule window"), titles, 0, false, &chosen);
            // Cancelling leaves the column as it was.
            if (!chosen)
                return;
            // indexOf returns the first match, so of two windows with the same title the first is
            // always the one used.
            pick = static_cast<std::size_t>(titles.indexOf(title));
        }
        OfferColumn* column = columns.at(static_cast<std::size_t>(offer));
        column->setSource(loans[pick].title);
        // The window's title serves both as the column's source and as the offer's name.
        column->setInputs(loans[pick].title, loans[pick].inputs);
    });
}
