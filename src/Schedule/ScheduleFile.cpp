/*
 * Ties the schedule window's File menu to a loan file. document() builds a LoanFile from the
 * fields plus the inputs kept from the opened file. markSaved snapshots that into saved_, and
 * isModified compares against the snapshot once a path exists, otherwise it uses edited_.
 * userEdited sets edited_ from user-only signals and is muted while load() fills the fields. Each
 * command runs through report; openFile and save throw std::runtime_error on refusal.
 * settleChanges is asked before New, Open, Open Recent and closing.
 */
#include "Schedule/ScheduleFile.h"
#include "Schedule/CalendarSection.h"
#include "Schedule/FeesSection.h"
#include "Schedule/LoanTermsSection.h"
#include "Schedule/ScheduleWindow.h"

#include "Shared/Dialogs.h"
#include "Shared/FileDialogs.h"
#include "Shared/SafeFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

namespace {

// The filter shown by the open and save dialogs.
const QString kFilter = QStringLiteral("Pelmora loan files (*.pelmora)");
const QString kRecentKey = QStringLiteral("recentLoanFiles");
// The cap applied by remember() when it stores the list.
constexpr int kRecentCount = 10;

// The check ignores case, so "Loan.PELMORA" is kept and "loan" becomes "loan.pelmora".
QString withSuffix(QString path) {
    if (!path.endsWith(QStringLiteral(".pelmora"), Qt::CaseInsensitive))
        path += QStringLiteral(".pelmora");
    return path;
}

} // namespace

// The first menu of the window's menu bar is taken as File. Every command is inserted before that
// menu's first existing action, so the new items sit above what it already held.
ScheduleFile::ScheduleFile(ScheduleWindow* window) : QObject(window), window_(window) {
    QMenu* file = window->menuBar()->actions().value(0)->menu();
    QAction* first = file->actions().value(0);
    New = new QAction(QStringLiteral("&New"), this);
    New->setShortcut(QKeySequence::New);
    Open = new QAction(QStringLiteral("&Open..."), this);
    Open->setShortcut(QKeySequence::Open);
    // Parented to the window rather than this object, unlike the actions.
    OpenRecent = new QMenu(QStringLiteral("Open &Recent"), window);
    Save = new QAction(QStringLiteral("&Save"), this);
    Save->setShortcut(QKeySequence::Save);
    SaveAs = new QAction(QStringLiteral("Save &As..."), this);
    // Not QKeySequence::SaveAs: some platforms' key themes give it no keys at all.
    SaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    NameAndNote = new QAction(QStringLiteral("Na&me and Note..."), this); // N is New's
    file->insertActions(first, {New, Open});
    file->insertMenu(first, OpenRecent);
    file->insertActions(first, {Save, SaveAs, NameAndNote});
    // Separates the inserted commands from the menu's original items.
    file->insertSeparator(first);

    connect(New, &QAction::triggered, this, [this] { report([this] { newLoan(); }); });
    connect(Open, &QAction::triggered, this, [this] { report([this] { open(); }); });
    connect(Save, &QAction::triggered, this, [this] { report([this] { save(); }); });
    connect(SaveAs, &QAction::triggered, this, [this] { report([this] { saveAs(); }); });
    connect(NameAndNote, &QAction::triggered, this,
            [this] { report([this] { editNameAndNote(); }); });
    // Refilled each time it opens, so files remembered through QSettings since the last fill
    // appear.
    connect(OpenRecent, &QMenu::aboutToShow, this, &ScheduleFile::fillRecentMenu);
    // Filled now as well so the enabled state is right before the menu is first opened.
    fillRecentMenu();

    // Edits by the user only: a program's setText (the main window's prefill) does not
    // emit textEdited, and a combo box emits activated only for the user's choice.
    for (QLineEdit* field : {window->loan, window->payments, window->rate, window->payment,
                             window->extraAmount, window->extraFrom, window->extraTo})
        connect(field, &QLineEdit::textEdited, this, &ScheduleFile::userEdited);
    connect(window->frequency, &QComboBox::activated, this, &ScheduleFile::userEdited);
    connect(window->timing, &QComboBox::activated, this, &ScheduleFile::userEdited);
    // dateChanged and itemChanged also fire for programmatic changes. Those made during load() are
    // muted by loading_.
    connect(window->loanDate, &QDateEdit::dateChanged, this, &ScheduleFile::userEdited);
    connect(window->lumps, &QTableWidget::itemChanged, this, &ScheduleFile::userEdited);
    connect(window->removeLump, &QPushButton::clicked, this, &ScheduleFile::userEdited);
    for (InputSection* page :
         std::initializer_list<InputSection*>{window->calendar, window->terms, window->fees})
        connect(page, &InputSection::edited, this, &ScheduleFile::userEdited);
    // Lets eventFilter intercept the window's close event.
    window->installEventFilter(this);
    updateTitle();
}

LoanFile ScheduleFile::document() const {
    // Name, note and the kept inputs go in first; the field inputs are then added over them.
    LoanFile file{name_.toStdString(), note_.toStdString(), kept_};
    for (auto& [key, value] : scheduleFieldInputs(*window_))
        file.inputs[key] = value;
    // An input left empty in a window is left out, as the window saved it.
    if (const auto extra = file.inputs.find("extra");
        extra != file.inputs.end() && std::get<std::string>(extra->second).empty())
        file.inputs.erase(extra);
    return file;
}

// With no path, only whether any edit happened counts. With a path, an edit that is undone back to
// the saved text counts as unmodified again.
bool ScheduleFile::isModified() const {
    if (path_.isEmpty())
        return edited_;
    const LoanFile now = document();
    return now.name != saved_.name || now.note != saved_.note || now.inputs != saved_.inputs;
}

void ScheduleFile::setNameAndNote(const QString& name, const QString& note) {
    name_ = name;
    note_ = note;
    edited_ = true;
    updateTitle();
}

void ScheduleFile::userEdited() {
    if (loading_)
        return;
    edited_ = true;
    updateTitle();
}

// Qt shows the window-modified mark in place of "[*]".
void ScheduleFile::updateTitle() {
    const QString shown =
        path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
    window_->setWindowTitle(shown + QStringLiteral("[*] - Amortization Schedule"));
    window_->setWindowModified(isModified());
}

// Choosing Save with no path goes through saveAs, which returns false if the user cancels the file
// dialog, so the caller stops. A refused save throws out of here to the caller's report.
bool ScheduleFile::settleChanges() {
    if (!isModified())
        return true;
    const QString shown =
        path_.isEmpty() ? QStringLiteral("this loan") : QFileInfo(path_).fileName();
    switch (dialogs().askToSave(
        QStringLiteral("Save the changes to %1 before they are lost?").arg(shown))) {
    case Dialogs::SaveChoice::Save:
        return save();
    case Dialogs::SaveChoice::Discard:
        return true;
    case Dialogs::SaveChoice::Cancel:
        return false;
    }
    // Reached only if askToSave returns a value outside the three choices.
    return false;
}

// loading_ mutes userEdited for the signals setScheduleFieldInputs sets off. Only inputs the
// window has no field for go into kept_, so document() writes them back unchanged.
void ScheduleFile::load(const LoanFile& file) {
    loading_ = true;
    name_ = QString::fromStdString(file.name);
    note_ = QString::fromStdString(file.note);
    kept_.clear();
    for (const auto& [key, value] : file.inputs)
        if (!isScheduleFieldKey(key))
            kept_[key] = value;
    setScheduleFieldInputs(*window_, file.inputs);
    loading_ = false;
}

// saved_ is taken after path_ is set, so isModified starts comparing against what was just written
// or read.
void ScheduleFile::markSaved(const QString& path) {
    path_ = path;
    saved_ = document();
    edited_ = false;
    remember(path);
    fillRecentMenu(); // a disabled menu is never about to show, so it is filled here too
    updateTitle();
}

// edited_ is set without any edit so that closing asks before the handed-over loan is lost.
void ScheduleFile::openUnsaved(const LoanFile& file) {
    load(file);
    path_.clear();
    edited_ = true; // nowhere saved yet: closing asks
    updateTitle();
}

// Only the frequency "12" is given; setScheduleFieldInputs puts every other field at its default.
// edited_ is cleared after load, so a fresh loan is unmodified.
bool ScheduleFile::newLoan() {
    if (!settleChanges())
        return false;
    load(LoanFile{{}, {}, {{"frek", std::string("12")}}});
    path_.clear();
    edited_ = false;
    updateTitle();
    return true;
}

// settleChanges has already saved or discarded by the time the file dialog is shown; cancelling
// that dialog returns false and leaves the window as it is.
bool ScheduleFile::open() {
    if (!settleChanges())
        return false;
    const QString path = fileDialogs().openFileName(window_, QStringLiteral("Open Loan"), kFilter);
    return !path.isEmpty() && openFile(path);
}

// A read error is rethrown with the file's name in front, before load(), so a refused file changes
// nothing.
bool ScheduleFile::openFile(const QString& path) {
    // Read and checked in full before the window changes; a refusal leaves it as it was.
    pelmora::ReadLoanFile read;
    try {
        read = pelmora::readLoanFileAt(path.toStdString());
    } catch (const pelmora::LoanFileError& error) {
        throw std::runtime_error(QFileInfo(path).fileName().toStdString() + ": " + error.what());
    }
    load(read.file);
    markSaved(path);
    // Notices are shown only after the loan is loaded and marked saved.
    if (!read.notices.empty()) {
        QStringList lines;
        for (const std::string& notice : read.notices)
            lines << QString::fromStdString(notice);
        dialogs().notice(lines.join(QLatin1Char('\n')));
    }
    return true;
}

// Field texts the locale cannot read are refused before anything is written, even if their plain
// form would parse.
bool ScheduleFile::save() {
    if (path_.isEmpty())
        return saveAs();
    if (const QString problem = scheduleFieldProblem(*window_); !problem.isEmpty())
        throw std::runtime_error("The loan cannot be saved as it stands. " + problem.toStdString());
    const LoanFile file = document();
    const std::string bytes = pelmora::writeLoanFile(file);
    // What cannot be opened again is not saved: the same checks as Open.
    try {
        // The written bytes are read back with Open's checks; a file that would not reopen is
        // refused before touching disk.
        pelmora::readLoanFile(bytes);
    } catch (const pelmora::LoanFileError& error) {
        throw std::runtime_error(std::string("The loan cannot be saved as it stands. ") +
                                 error.what());
    }
    // markSaved runs only after the write, so if the write throws, saved_ and the title keep the
    // previous state.
    writeFileSafely(path_, QByteArray::fromStdString(bytes));
    markSaved(path_);
    return true;
}

// With no path, the name or "loan" plus the suffix is suggested, e.g. name "Home" gives
// "Home.pelmora".
bool ScheduleFile::saveAs() {
    const QString suggested = path_.isEmpty() ? (name_.isEmpty() ? QStringLiteral("loan") : name_) +
                                                    QStringLiteral(".pelmora")
                                              : path_;
    const QString chosen =
        fileDialogs().saveFileName(window_, QStringLiteral("Save Loan As"), suggested, kFilter);
    if (chosen.isEmpty())
        return false;
    const QString previous = path_;
    // save() writes to path_, so the chosen path is set first and restored on any exception,
    // leaving the earlier file as the window's file.
    path_ = withSuffix(chosen);
    try {
        return save();
    } catch (...) {
        path_ = previous;
        throw;
    }
}

// The dialog lives on the stack and its widgets are its children, so all are gone when the method
// returns.
void ScheduleFile::editNameAndNote() {
    QDialog dialog(window_);
    dialog.setWindowTitle(QStringLiteral("Name and Note"));
    auto* form = new QFormLayout(&dialog);
    auto* name = new QLineEdit(name_, &dialog);
    auto* note = new QPlainTextEdit(note_, &dialog);
    form->addRow(QStringLiteral("&Name"), name);
    form->addRow(QStringLiteral("N&ote"), note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Only OK applies. setNameAndNote marks an edit even if nothing changed, but with a path
    // isModified compares the values.
    if (dialog.exec() == QDialog::Accepted)
        setNameAndNote(name->text(), note->toPlainText());
}

QStringList ScheduleFile::recentFiles() {
    return QSettings().value(kRecentKey).toStringList();
}

// The absolute path is used, so the same file reached by different relative paths is listed once.
// It moves to the front and the list is cut to ten.
void ScheduleFile::remember(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(full);
    files.prepend(full);
    QSettings().setValue(kRecentKey, files.mid(0, kRecentCount));
}

// clear() removes the previous actions along with their connections before the current list is
// rebuilt.
void ScheduleFile::fillRecentMenu() {
    OpenRecent->clear();
    const QStringList files = recentFiles();
    for (const QString& path : files)
        connect(OpenRecent->addAction(QFileInfo(path).fileName()), &QAction::triggered, this,
                [this, path] {
                    report([&] {
                        if (settleChanges())
                            openFile(path);
                    });
                });
    // An empty list leaves the submenu disabled, which is why markSaved fills it directly.
    OpenRecent->setEnabled(!files.isEmpty());
}

bool ScheduleFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        // If report catches a throw from settleChanges, mayClose stays false and the close is
        // refused.
        bool mayClose = false; // a save that fails keeps the window open
        report([&] { mayClose = settleChanges(); });
        if (!mayClose) {
            // Ignoring the event and returning true keeps the window open and stops the event from
            // going further.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
