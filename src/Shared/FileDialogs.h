#pragma once

#include <QString>

class QPrinter;
class QWidget;

// The schedule window asks for a file name and for a printer through this seam, so that
// tests can answer in place of the user and never block on a modal dialog.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The file to write, or an empty text when the user cancelled. `filter` is a Qt
    // name filter ("CSV files (*.csv)"); `suggested` the proposed file name.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
    // The existing file to open, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption,
                                 const QString& filter) = 0;
    // Lets the user choose and set up the printer (the standard print dialog, with its
    // print-to-file); false when the user cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// The dialogs in force: Qt's file and print dialogs, or whatever setFileDialogs installed.
FileDialogs& fileDialogs();
// Installs a replacement (not owned); nullptr puts Qt's dialogs back.
void setFileDialogs(FileDialogs* replacement);
