#pragma once

#include <QString>
#include <QStringList>

// What the toolbar's calculator and help buttons hand to the desktop. Each starts a
// program of the desktop directly, without a shell, and watches it: a program that is
// missing, cannot start or ends with a failure status is reported in a notice that
// names what was looked for, so that the user is never left with a click that did
// nothing.
namespace shell {

// The desktop calculators tried, in this order; the first one installed is started.
QStringList calculatorCandidates();

// The full path of the first installed calculator, or an empty text when none is.
QString installedCalculator();

// Starts the first installed calculator.
void startCalculator();

// Where the help page "pelmora help.html" is looked for, in this order: beside the
// program (as in the build tree), then in Pelmora's data folder of the installed
// layout, found from the program's own folder.
QStringList helpFileCandidates();

// The first of the candidates that exists, or an empty text when none does.
QString helpFilePath();

// Opens the help page with xdg-open, in the desktop's default viewer for HTML.
void openHelp();

} // namespace shell
