#include "Unit1/Unit1.h"

#include "Compare/CompareWindow.h"
#include "Schedule/ScheduleWindow.h"
#include "Shared/Dialogs.h"
#include "Shared/Icons.h"
#include "Shared/ListAccessible.h"
#include "SortGrid/SortGrid.h"
#include "Unit1/CalculationRunner.h"
#include "Unit1/FieldColours.h"
#include "Unit1/HintConFont.h"
#include "Unit1/NumericKeyFilter.h"
#include "Unit1/RadioGroup.h"
#include "core/Frequencies.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A band or a sub-panel: a raised frame with its controls at fixed places, as the
// window's pixel layout is given in pixels.
QFrame* panel(QWidget* parent, const QRect& geometry = {}) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    if (!geometry.isNull())
        frame->setGeometry(geometry);
    return frame;
}

// Captions show an ampersand as it is written, never as an accelerator marker.
QLabel* label(QWidget* parent, const QString& caption, const QRect& geometry,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* text = new QLabel(caption, parent);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(alignment);
    text->setGeometry(geometry);
    return text;
}

QLineEdit* edit(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* field = new QLineEdit(text, parent);
    field->setGeometry(geometry);
    return field;
}

// A control's name as a screen reader reads it: its caption without the colon and the
// blanks that set the caption off on screen.
QString spokenCaption(const QString& caption) {
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QToolButton* speedButton(QWidget* parent, const QIcon& icon, const QString& hint, int x, int y) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(hint);
    button->setAccessibleName(hint); // a glyph without a caption is named by its hint
    button->setGeometry(x, y, 33, 33);
    return button;
}

// Enter in a list's edit part types nothing and picks nothing. Qt's editable list would
// look the typed text up among the items and pick the match, turning typing into a pick.
class EnterPicksNothing : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

// An editable drop-down list that never completes or stores what the user types:
// typed text is only ever the list's text, never a new item. A pick is the mouse on an
// item of the open list or an arrow key (or the wheel); Qt's list would also pick the
// item matching the typed text whenever its edit part finishes (Tab, a click elsewhere,
// opening the list), which here is no choice at all, so that reaction is cut.
QComboBox* dropDown(QWidget* parent, const QRect& geometry) {
    InstallListAccessibility(); // before the list exists: Qt keeps the first reading
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    QObject::disconnect(list->lineEdit(), SIGNAL(editingFinished()), list, nullptr);
    list->lineEdit()->installEventFilter(new EnterPicksNothing(list));
    list->setGeometry(geometry);
    return list;
}

// Moves a shown window up as far as needed for `growth` more pixels at its bottom to
// stay on its screen's available area, but never above the area's top.
void keepOnScreen(QWidget* window, int growth) {
    if (!window->isVisible() || !window->screen())
        return;
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int overflow = frame.bottom() + growth - available.bottom();
    if (overflow > 0)
        window->move(frame.left(), std::max(available.top(), frame.top() - overflow));
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Pelmora"));
    // Fixed size: a title bar with the system menu and the close box, nothing to
    // minimise, maximise or resize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The layout is in pixels, so the font is too: Tahoma at 8 points is 11 pixels on
    // the 96-dot screen the layout was drawn for, and a metric-compatible sans
    // stands in where Tahoma is not installed.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    setFont(font);

    client_ = new QWidget(this);
    auto* bands = new QVBoxLayout(client_);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    setCentralWidget(client_);

    FilterNumericKey = new NumericKeyFilter(this);
    buildToolbar();
    buildLoanFields();
    buildTaxesArea();
    buildCommandArea();
    buildResultPanel();
    buildStatusBand();
    buildMenu();
    for (QFrame* band : {Panel3, Panel2, Panel6, Panel1}) {
        band->setFixedWidth(kClientWidth);
        bands->addWidget(band);
    }
    Panel3->setFixedHeight(kToolbarHeight);
    Panel2->setFixedHeight(kInputHeight);
    Panel6->setFixedHeight(kPanelHeight);
    Panel1->setFixedHeight(kStatusHeight);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setPanelShown(false);

    nameControls();
    connectHandlers();
    chainTabOrder();
    loan->setFocus();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::setForms(TForm3* summary, TForm2* about) {
    Form3 = summary;
    Form2 = about;
}

void TForm1::FormCreate() {
    THintConFont::install();
    // The grid reports a failure of its own (a sort that fails, say) here rather than
    // letting it unwind through Qt's event loop: the same box as every other error.
    pelmora::SetGridErrorReport([](const std::exception& error) {
        dialogs().error(errorBoxText(QString::fromUtf8(error.what())));
    });
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::buildToolbar() {
    Panel3 = panel(client_);
    SpeedButton1 =
        speedButton(Panel3, icons::printer(), QStringLiteral("Quick print the result"), 4, 4);
    SpeedButton2 = speedButton(Panel3, icons::table(),
                               QStringLiteral("Show/hide multiple result tabs"), 37, 4);
    SpeedButton2->setCheckable(true);
    SpeedButton4 =
        speedButton(Panel3, icons::calculator(), QStringLiteral("Windows calculator"), 69, 4);
    SpeedButton5 =
        speedButton(Panel3, icons::questionMark(), QStringLiteral("Click to show help"), 102, 4);
    Label19 = label(Panel3, QStringLiteral("Pelmora"), QRect(478, 13, 110, 14));
    Label19->setEnabled(false);
}

void TForm1::buildLoanFields() {
    Panel2 = panel(client_);
    Panel4 = panel(Panel2, QRect(0, 0, 262, kInputHeight));
    constexpr int kCaptionX = 4, kCaptionW = 116, kFieldX = 124, kFieldW = 96, kUnitX = 224;
    auto row = [](int index) { return 8 + 25 * index; };
    QString captions[8], units[8]; // by row, for the names screen readers read
    auto caption = [&](int index, const char* text) {
        captions[index] =
            label(Panel4, QString::fromLatin1(text), QRect(kCaptionX, row(index), kCaptionW, 21),
                  Qt::AlignRight | Qt::AlignVCenter)
                ->text();
    };
    auto unit = [&](int index, const char* text) {
        units[index] =
            label(Panel4, QString::fromLatin1(text), QRect(kUnitX, row(index), 34, 21))->text();
    };
    auto field = [&](int index, const char* text) {
        return edit(Panel4, QString::fromLatin1(text), QRect(kFieldX, row(index), kFieldW, 21));
    };

    caption(0, "Loan");
    loan = field(0, "100000");
    unit(0, "U.S.D");

    caption(1, "Frequency : ");
    ComboBox1 = dropDown(Panel4, QRect(kFieldX, row(1), 130, 21));
    for (const pelmora::FrequencyItem& item : pelmora::kFrequencyItems)
        ComboBox1->addItem(QString::fromLatin1(item.listText));
    ComboBox1->setCurrentIndex(-1);
    const pelmora::FrequencyItem& start = pelmora::kFrequencyItems[pelmora::kStartFrequencyItem];
    ComboBox1->setEditText(QString::fromLatin1(start.listText));
    frek = field(1, start.frek);
    frek->hide();

    caption(2, "Period :");
    per = field(2, "1");

    caption(3, "Rates :");
    rat = field(3, "10");
    unit(3, "%");

    caption(4, "PMT (P&I) :");
    pmt = field(4, "");
    setFieldColour(pmt, kOutputYellow);
    unit(4, "U.S.D");

    caption(5, "Total Amount Paid : ");
    tap = field(5, "");
    unit(5, "U.S.D");

    caption(6, "Interest Paid  :");
    ip = field(6, "");
    unit(6, "U.S.D");

    caption(7, "Total Paid (P,I,T&I)  :");
    tot = field(7, "");
    unit(7, "U.S.D");

    for (QLineEdit* output : {tap, ip, tot}) {
        output->setReadOnly(true);
        setFieldColour(output, kOutputYellow);
    }
    for (QLineEdit* number : {loan, per, rat, pmt})
        FilterNumericKey->watch(number);
    QWidget* byRow[] = {loan, ComboBox1, per, rat, pmt, tap, ip, tot};
    for (int i = 0; i < 8; ++i) {
        byRow[i]->setAccessibleName(spokenCaption(captions[i]));
        byRow[i]->setAccessibleDescription(units[i]);
    }
}

void TForm1::buildTaxesArea() {
    Panel5 = panel(Panel2, QRect(262, 0, 196, kInputHeight));
    label(Panel5, QStringLiteral("Estimated Taxes & Insurance :"), QRect(8, 6, 180, 18));
    auto* box = new QGroupBox(Panel5);
    box->setGeometry(8, 26, 180, 94);
    const QLabel* taxes = label(box, QStringLiteral("Annual Taxes :"), QRect(10, 8, 120, 16));
    Edit1 = edit(box, QStringLiteral("1000"), QRect(10, 24, 110, 21));
    label(box, QStringLiteral("U.S.D"), QRect(126, 24, 40, 21));
    const QLabel* insurance =
        label(box, QStringLiteral("Annual Insurance :"), QRect(10, 48, 120, 16));
    Edit2 = edit(box, QStringLiteral("1000"), QRect(10, 64, 110, 21));
    label(box, QStringLiteral("U.S.D"), QRect(126, 64, 40, 21));
    for (QLineEdit* annual : {Edit1, Edit2}) {
        annual->setEnabled(false);
        annual->setAccessibleDescription(QStringLiteral("U.S.D"));
        FilterNumericKey->watch(annual);
    }
    Edit1->setAccessibleName(spokenCaption(taxes->text()));
    Edit2->setAccessibleName(spokenCaption(insurance->text()));

    RadioGroup4 = new TRadioGroup(QStringLiteral("Include"), {"Yes", "No"}, 2, Panel5);
    RadioGroup4->setGeometry(8, 128, 180, 44);
    RadioGroup4->setItemIndex(1);
    RadioGroup4->setToolTip(QStringLiteral("Include taxes and insurance"));

    // The per-period shares the calculation writes; the summary and the report read them.
    Edit3 = edit(Panel5, QStringLiteral("0"), QRect(8, 180, 60, 21));
    Edit4 = edit(Panel5, QStringLiteral("0"), QRect(76, 180, 60, 21));
    for (QLineEdit* share : {Edit3, Edit4}) {
        share->setReadOnly(true);
        setFieldColour(share, kOutputYellow);
        share->hide();
    }
}

void TForm1::buildCommandArea() {
    Panel9 = panel(Panel2, QRect(458, 0, kClientWidth - 458, kInputHeight));
    RadioGroup1 = new TRadioGroup(QStringLiteral("Compute"), {"Payment", "Loan", "Period", "Rates"},
                                  1, Panel9);
    RadioGroup1->setGeometry(6, 6, 125, 104);
    RadioGroup1->setItemIndex(0);
    RadioGroup1->setToolTip(QStringLiteral("Select variable that you want to calculate"));

    BitBtn1 = new QPushButton(icons::sigma(), QStringLiteral("Calculate"), Panel9);
    BitBtn1->setGeometry(6, 120, 125, 32);
    BitBtn1->setToolTip(QStringLiteral("Click to calculate"));
    BitBtn2 = new QPushButton(icons::book(), QStringLiteral("Show Summary"), Panel9);
    BitBtn2->setGeometry(6, 162, 125, 32);
    BitBtn2->setToolTip(QStringLiteral("Click to show detail summary"));
    for (QPushButton* button : {BitBtn1, BitBtn2}) {
        // Enter presses the focused button, as Space does. Outside a dialog an
        // auto-default button is never pressed by Enter in a field: there is no default
        // button.
        button->setAutoDefault(true);
        button->setIconSize(QSize(16, 16));
    }
}

void TForm1::buildResultPanel() {
    Panel6 = panel(client_);

    Panel7 = panel(Panel6, QRect(-1, 2, 275, 39));
    varyl = label(Panel7, QStringLiteral("Loan Increment :"), QRect(14, 13, 160, 14));
    vary = dropDown(Panel7, QRect(176, 8, 82, 21));
    vary->setEditText(QStringLiteral("asd"));
    vary->setToolTip(QStringLiteral("Select y variable"));

    Panel8 = panel(Panel6, QRect(274, 2, 284, 39));
    varxl = label(Panel8, QStringLiteral("Payment Increment"), QRect(14, 11, 184, 14));
    varx = dropDown(Panel8, QRect(200, 8, 72, 21));
    varx->setEditText(QStringLiteral("qwe"));
    varx->setToolTip(QStringLiteral("Select x variable"));
    nameListsByCaptions();

    Panel10 = panel(Panel6, QRect(560, 2, 33, 39));
    SpeedButton3 = speedButton(Panel10, icons::redCross(), QStringLiteral("Close tabs"), -1, 2);
    SpeedButton3->setIconSize(QSize(16, 16));

    SortGrid1 = new pelmora::TSortGrid(Panel6);
    SortGrid1->setGeometry(1, 42, 593, 153);
    SortGrid1->setColCount(6);
    SortGrid1->setRowCount(6);
    SortGrid1->setFixedCols(1);
    SortGrid1->setFixedRows(1);
    SortGrid1->setDefaultColWidth(97);
    SortGrid1->setCaseSensitive(false);
    SortGrid1->setAlignmentHorz(pelmora::taCenter);
    SortGrid1->setAlignmentVert(pelmora::taMiddle);
    SortGrid1->setClickSorting(true);
    SortGrid1->setBevelStyle(pelmora::cbNone);
    SortGrid1->setProportionalScrollBars(true);
    SortGrid1->setExtendedKeys(false);
    SortGrid1->setToolTip(QStringLiteral("Double click grid to show summary"));
    SortGrid1->setAccessibleName(QStringLiteral("Multiple Result"));
}

// The increment lists are named by the captions beside them, which follow the compute mode.
void TForm1::nameListsByCaptions() {
    varx->setAccessibleName(spokenCaption(varxl->text()));
    vary->setAccessibleName(spokenCaption(varyl->text()));
}

void TForm1::buildStatusBand() {
    Panel1 = panel(client_);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setGeometry(kClientWidth - 154, 5, 150, 18);
    ProgressBar1->setRange(0, progressMaximum_);
    ProgressBar1->setValue(progressPosition_);
    ProgressBar1->setTextVisible(false);
    StatusText = label(Panel1, QString(), QRect(8, 5, 300, 18));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), Panel1);
    CancelButton->setGeometry(kClientWidth - 236, 3, 76, 22);
    CancelButton->setFocusPolicy(Qt::NoFocus); // Escape stops too; the focus stays put
    CancelButton->setToolTip(QStringLiteral("Stop the calculation (Escape)"));
    calculations_ = new CalculationRunner(ProgressBar1, StatusText, CancelButton, this);
}

void TForm1::buildMenu() {
    file1 = menuBar()->addMenu(QStringLiteral("File"));
    Calculate1 = file1->addAction(icons::sigma(), QStringLiteral("Calculate"));
    Print1 = file1->addAction(icons::printer(), QStringLiteral("Print result"));
    PrintDialog1 = file1->addAction(QStringLiteral("Print\u2026"));
    ExportPdf1 = file1->addAction(QStringLiteral("Export as PDF\u2026"));
    Exit1 = file1->addAction(icons::exit(), QStringLiteral("Exit"));
    View1 = menuBar()->addMenu(QStringLiteral("View"));
    Summary1 = View1->addAction(icons::book(), QStringLiteral("Summary"));
    MultipleResult1 = View1->addAction(icons::redCross(), QStringLiteral("Multiple Result"));
    Graphic1 = View1->addAction(icons::calculator(), QStringLiteral("Calculator"));
    AmortizationSchedule1 =
        View1->addAction(QIcon::fromTheme(QStringLiteral("x-office-spreadsheet"), icons::table()),
                         QStringLiteral("Amortization Schedule"));
    AmortizationSchedule1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    CompareOffers1 = View1->addAction(QStringLiteral("Compare Offers"));
    Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Help2 = Help1->addAction(icons::questionMark(), QStringLiteral("Help"));
    About1 = Help1->addAction(icons::information(), QStringLiteral("About"));
    // Popup menus are windows of their own and would not take the window's font.
    for (QMenu* menu : {file1, View1, Help1})
        menu->setFont(font());
}

void TForm1::nameControls() {
    const std::pair<QObject*, const char*> names[] = {
        {Panel3, "Panel3"},
        {SpeedButton1, "SpeedButton1"},
        {SpeedButton2, "SpeedButton2"},
        {SpeedButton4, "SpeedButton4"},
        {SpeedButton5, "SpeedButton5"},
        {Label19, "Label19"},
        {Panel2, "Panel2"},
        {Panel4, "Panel4"},
        {loan, "loan"},
        {ComboBox1, "ComboBox1"},
        {frek, "frek"},
        {per, "per"},
        {rat, "rat"},
        {pmt, "pmt"},
        {tap, "tap"},
        {ip, "ip"},
        {tot, "tot"},
        {Panel5, "Panel5"},
        {Edit1, "Edit1"},
        {Edit2, "Edit2"},
        {Edit3, "Edit3"},
        {Edit4, "Edit4"},
        {RadioGroup4, "RadioGroup4"},
        {Panel9, "Panel9"},
        {RadioGroup1, "RadioGroup1"},
        {BitBtn1, "BitBtn1"},
        {BitBtn2, "BitBtn2"},
        {Panel6, "Panel6"},
        {Panel7, "Panel7"},
        {varyl, "varyl"},
        {vary, "vary"},
        {Panel8, "Panel8"},
        {varxl, "varxl"},
        {varx, "varx"},
        {Panel10, "Panel10"},
        {SpeedButton3, "SpeedButton3"},
        {SortGrid1, "SortGrid1"},
        {Panel1, "Panel1"},
        {ProgressBar1, "ProgressBar1"},
        {StatusText, "StatusText"},
        {CancelButton, "CancelButton"},
        {file1, "file1"},
        {Calculate1, "Calculate1"},
        {Print1, "Print1"},
        {PrintDialog1, "PrintDialog1"},
        {ExportPdf1, "ExportPdf1"},
        {Exit1, "Exit1"},
        {View1, "View1"},
        {Summary1, "Summary1"},
        {MultipleResult1, "MultipleResult1"},
        {Graphic1, "Graphic1"},
        {AmortizationSchedule1, "AmortizationSchedule1"},
        {CompareOffers1, "CompareOffers1"},
        {Help1, "Help1"},
        {Help2, "Help2"},
        {About1, "About1"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromLatin1(name));
}

void TForm1::chainTabOrder() {
    QWidget* order[] = {loan,      per,     rat,   pmt,   tap,         ip,
                        ComboBox1, tot,     Edit1, Edit2, RadioGroup4, RadioGroup1,
                        BitBtn1,   BitBtn2, vary,  varx,  SortGrid1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm1::connectHandlers() {
    // Each signal runs its handler inside the application-wide report.
    auto on = [this](auto handler) {
        return [this, handler] { report([this, handler] { (this->*handler)(); }); };
    };
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        frequencyIndex_ = index;
        report([this] { ComboBox1Change(); });
    });
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] {
        frequencyIndex_ = -1;
        report([this] { ComboBox1Change(); });
    });
    connect(per, &QLineEdit::textChanged, this, on(&TForm1::perChange));
    RadioGroup4->OnClick = on(&TForm1::RadioGroup4Click);
    RadioGroup1->OnClick = on(&TForm1::RadioGroup1Click);
    connect(BitBtn1, &QPushButton::clicked, this, on(&TForm1::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, on(&TForm1::BitBtn2Click));

    connect(SpeedButton1, &QToolButton::clicked, this, on(&TForm1::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, on(&TForm1::SpeedButton2Click));
    connect(SpeedButton4, &QToolButton::clicked, this, on(&TForm1::SpeedButton4Click));
    connect(SpeedButton5, &QToolButton::clicked, this, on(&TForm1::SpeedButton5Click));
    connect(SpeedButton3, &QToolButton::clicked, this, on(&TForm1::SpeedButton3Click));

    // Picking an item makes it the list's text (Qt has done so when `activated`
    // arrives), then fills that axis's headings, then recomputes the table; typing only
    // recomputes; an index set by the program reaches neither.
    connect(varx, &QComboBox::activated, this, [this] {
        report([this] {
            varxClick();
            varxChange();
        });
    });
    connect(vary, &QComboBox::activated, this, [this] {
        report([this] {
            varyClick();
            varyChange();
        });
    });
    connect(varx->lineEdit(), &QLineEdit::textEdited, this, on(&TForm1::varxChange));
    connect(vary->lineEdit(), &QLineEdit::textEdited, this, on(&TForm1::varyChange));
    SortGrid1->OnDblClick = on(&TForm1::SortGrid1DblClick);

    connect(Calculate1, &QAction::triggered, this, on(&TForm1::Calculate1Click));
    connect(Print1, &QAction::triggered, this, on(&TForm1::SpeedButton1Click));
    connect(PrintDialog1, &QAction::triggered, this, on(&TForm1::PrintDialog1Click));
    connect(ExportPdf1, &QAction::triggered, this, on(&TForm1::ExportPdf1Click));
    connect(Exit1, &QAction::triggered, this, on(&TForm1::Exit1Click));
    connect(Summary1, &QAction::triggered, this, on(&TForm1::Summary1Click));
    connect(MultipleResult1, &QAction::triggered, this, on(&TForm1::MultipleResult1Click));
    connect(Graphic1, &QAction::triggered, this, on(&TForm1::Graphic1Click));
    connect(AmortizationSchedule1, &QAction::triggered, this,
            on(&TForm1::AmortizationSchedule1Click));
    connect(CompareOffers1, &QAction::triggered, this, on(&TForm1::CompareOffers1Click));
    connect(Help2, &QAction::triggered, this, on(&TForm1::SpeedButton5Click));
    connect(About1, &QAction::triggered, this, on(&TForm1::About1Click));

    // F1 opens the help page and F10 the first menu, wherever the focus is in the
    // window. They are keys of the window, not of the menu items, which show no
    // shortcut.
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpKey, &QShortcut::activated, this, on(&TForm1::SpeedButton5Click));
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(file1->menuAction()); });
}

pelmora::ComputeMode TForm1::computeMode() const {
    return static_cast<pelmora::ComputeMode>(RadioGroup1->ItemIndex());
}

bool TForm1::includeTaxes() const {
    return RadioGroup4->ItemIndex() == 0;
}

bool TForm1::panelVisible() const {
    return !Panel6->isHidden();
}

void TForm1::setPanelShown(bool shown) {
    if (shown && Panel6->isHidden())
        keepOnScreen(this, kPanelHeight);
    Panel6->setVisible(shown);
    SpeedButton2->setChecked(shown);
    multipleResultImage_ = shown ? 1 : 0;
    MultipleResult1->setIcon(shown ? icons::greenCheck() : icons::redCross());
    client_->setFixedSize(kClientWidth, kToolbarHeight + kInputHeight + (shown ? kPanelHeight : 0) +
                                            kStatusHeight);
}
