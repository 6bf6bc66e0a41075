#pragma once

// The schedule window's loan file: File > New, Open..., Open Recent, Save, Save As... and
// Name and Note..., the title with the file's name and a mark for unsaved changes, and the
// question before changes would be lost (closing, New, Open). The fields are the
// document: saving writes their texts as a loan file's inputs, opening puts a file's
// inputs into them (inputs this window has no field for are kept and written back).
// Unsaved changes: for a window without a file, any edit the user made; for a window
// with a file, fields, name or note that differ from what the file holds.

#include "core/LoanFile.h"

#include <QObject>
#include <QString>

using pelmora::LoanFile;
using pelmora::LoanInputs;

class QAction;
class QMenu;
class ScheduleWindow;

class ScheduleFile : public QObject {
    Q_OBJECT
public:
    // Adds the commands to the top of the window's File menu and watches its fields.
    explicit ScheduleFile(ScheduleWindow* window);

    // The commands; each returns whether it did its work (false: cancelled or refused,
    // the reason shown through the dialogs seam).
    bool newLoan();
    bool open();
    bool openFile(const QString& path);
    bool save();
    bool saveAs();
    void editNameAndNote();
    // Shows a loan handed over by another window as a new, unsaved document.
    void openUnsaved(const LoanFile& file);

    QString path() const { return path_; }
    bool isModified() const;
    LoanFile document() const; // the fields as a loan file
    void setNameAndNote(const QString& name, const QString& note);

    // The last ten files opened or saved, newest first (QSettings "recentLoanFiles").
    static QStringList recentFiles();

    QAction* New = nullptr;
    QAction* Open = nullptr;
    QMenu* OpenRecent = nullptr;
    QAction* Save = nullptr;
    QAction* SaveAs = nullptr;
    QAction* NameAndNote = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks about unsaved changes; true when the work may go on (saved or discarded).
    bool settleChanges();
    void load(const LoanFile& file);
    void markSaved(const QString& path);
    void userEdited();
    void updateTitle();
    void fillRecentMenu();
    static void remember(const QString& path);

    ScheduleWindow* window_;
    QString path_;
    QString name_;
    QString note_;
    LoanInputs kept_; // the opened file's inputs that have no field here
    LoanFile saved_;  // what the file holds, for comparing
    bool edited_ = false;
    bool loading_ = false;
};

// The fields' texts as a loan file's inputs (a full stop as separator) and back. An input
// at its default is left out, so a plain loan's file names only the plain loan's inputs;
// setting the inputs sets every field, those the inputs do not name to their defaults.
LoanInputs scheduleFieldInputs(const ScheduleWindow& window);
// Why a number field of the window does not read as the locale writes numbers (the first
// such field's message), or empty when every one reads.
QString scheduleFieldProblem(const ScheduleWindow& window);
void setScheduleFieldInputs(ScheduleWindow& window, const LoanInputs& inputs);
// Whether the window has a field for a loan file's key.
bool isScheduleFieldKey(std::string_view key);
