/*
 * Provides the default FileDialogs, which passes each request straight to Qt's file dialogs and a
 * modal print dialog, and keeps one global pointer that fileDialogs() returns and setFileDialogs()
 * swaps.
 */
#include "Shared/FileDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class QtDialogs : public FileDialogs {
public:
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
    bool choosePrinter(QWidget* parent, QPrinter& printer) override {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

QtDialogs qtDialogs;
FileDialogs* current = &qtDialogs;

} // namespace

FileDialogs& fileDialogs() {
    return *current;
}

void setFileDialogs(FileDialogs* replacement) {
    // A null replacement restores the built-in instance, so current is never null and
    // fileDialogs() can always dereference it.
    current = replacement ? replacement : &qtDialogs;
}
