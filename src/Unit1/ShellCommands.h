#pragma once

#include <QString>
#include <QStringList>

// What the toolbar's calculator and help buttons hand to the desktop. Each is one
// fire-and-forget request: whether it worked is not looked at and not reported.
namespace shell {

// The desktop calculators tried, in this order; the first one installed is started.
QStringList calculatorCandidates();

// The full path of the first installed calculator, or an empty text when none is.
QString installedCalculator();

// Starts `program` detached, with no arguments and without a shell.
void startDetached(const QString& program);

// "pelmora help.html" in the program's own folder.
QString helpFilePath();

// Opens a document with the desktop's default handler for its type; the whole path is
// one file name, spaces included.
void openDocument(const QString& path);

} // namespace shell
