#pragma once

#include <optional>
#include <string>

// Whether the display the window would be shown on answers, asked before Qt starts:
// Qt ends a program whose display does not answer with an abort (status 134) and the
// advice to reinstall the application.
namespace pelmora::app {

// Why no display answers, for a one-line message ("X display ':57': no X server
// answers there"); nothing when the window can start. The platforms are the ones Qt
// would try, in its order: `-platform NAME` on the command line, else QT_QPA_PLATFORM,
// else X (after Wayland in a Wayland session); a list "a;b" is tried in turn. X is asked
// through libxcb, as Qt's X platform asks it (DISPLAY, or `-display NAME`); Wayland by
// connecting to the compositor's socket (WAYLAND_DISPLAY, by default "wayland-0", in
// XDG_RUNTIME_DIR). Any other platform (offscreen, vnc, eglfs, ...) needs no server
// and counts as answering.
// An X display that answers keeps the check's connection open until
// releaseDisplayCheck(), to be called once Qt has connected.
std::optional<std::string> unansweredDisplay(int argc, const char* const* argv);

// Closes the connection the check kept open, if any.
void releaseDisplayCheck();

} // namespace pelmora::app
