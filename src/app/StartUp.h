#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <iosfwd>
#include <optional>

// Pelmora's start-up before and around the windows: the command line, the application's
// identity on the desktop and its icon.
namespace pelmora::app {

// The reverse-DNS application id; it names the desktop entry, the metainfo file and the
// icon, and is the windows' desktop file name.
QString applicationId();
QString version();

// What the command line settles before any window or display exists: --help and
// --version print to `out` and give status 0; with no display at all (neither DISPLAY
// nor WAYLAND_DISPLAY, and no platform given by QT_QPA_PLATFORM or -platform) a
// one-line message goes to `err` and the status is 1, instead of Qt's abort; the same
// for a display that is named but does not answer (DisplayCheck.h). Nothing when the
// window may start.
std::optional<int> settleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err);

// The arguments left once Qt has taken its own options, other than loan files (names
// ending in .pelmora): any is refused with a message on `err` and status 2; nothing when
// there is none.
std::optional<int> refuseLeftoverArguments(const QStringList& arguments, std::ostream& err);

// The loan files among the arguments (names ending in .pelmora), each to be opened in a
// schedule window.
QStringList loanFileArguments(const QStringList& arguments);

// The application icon, drawn from the SVG that is also installed in the icon theme.
QIcon applicationIcon();

// Names the application, ties its windows to the desktop entry and gives every window,
// present and future, the application icon.
void setUpApplication();

} // namespace pelmora::app
