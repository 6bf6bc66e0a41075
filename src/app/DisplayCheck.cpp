#include "app/DisplayCheck.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace pelmora::app {

namespace {

std::string environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value of a Qt option given as "-name VALUE", "--name VALUE" or joined by "=";
// the last one counts. Empty when it is not given.
std::string optionValue(int argc, const char* const* argv, std::string_view name) {
    std::string value;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (!argument.starts_with("-") || argument.substr(1, name.size()) != name)
            continue;
        const std::string_view rest = argument.substr(1 + name.size());
        if (rest.empty() && i + 1 < argc)
            value = argv[++i];
        else if (rest.starts_with("="))
            value = rest.substr(1);
    }
    return value;
}

// The platform list as Qt makes it up.
std::vector<std::string> platforms(int argc, const char* const* argv) {
    std::string list = optionValue(argc, argv, "platform");
    if (list.empty())
        list = environment("QT_QPA_PLATFORM");
    if (list.empty()) {
        // Qt prefers Wayland in a Wayland session, except on GNOME, and falls back to X.
        const bool gnome =
            lower(environment("XDG_CURRENT_DESKTOP")).find("gnome") != std::string::npos ||
            lower(environment("XDG_SESSION_DESKTOP")).find("gnome") != std::string::npos;
        list = environment("XDG_SESSION_TYPE") == "wayland" && !gnome ? "wayland;xcb" : "xcb";
    }
    std::vector<std::string> names;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view entry = rest.substr(0, end);
        names.emplace_back(entry.substr(0, entry.find(':'))); // "name:arguments"
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}

// The check's own X connection, kept open until Qt has made its own: an X server that
// sees one client close and the next connect straight after may drop the newcomer (Xorg
// 21.1 does so for a few connections in a hundred, more on a busy machine), and Qt ends
// the program when its connection is dropped.
xcb_connection_t* heldConnection = nullptr;

// Nothing when the X server answers, else why not.
std::optional<std::string> askX(const std::string& name) {
    if (name.empty())
        return "X: DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const int error = xcb_connection_has_error(connection);
    if (error == 0) {
        releaseDisplayCheck();
        heldConnection = connection;
        return std::nullopt;
    }
    xcb_disconnect(connection);
    switch (error) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "X display '" + name + "': not a display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "X display '" + name + "': no such screen";
    default:
        return "X display '" + name + "': no X server answers there";
    }
}

// Nothing when the Wayland compositor's socket takes a connection, else why not.
std::optional<std::string> askWayland() {
    if (!environment("WAYLAND_SOCKET").empty())
        return std::nullopt; // a connection handed down by the compositor itself
    std::string path = environment("WAYLAND_DISPLAY");
    if (path.empty())
        path = "wayland-0";
    if (path.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return "Wayland display '" + path + "': XDG_RUNTIME_DIR is not set";
        path = runtime + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return "Wayland display '" + path + "': the path is too long";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return "Wayland display '" + path + "': " + std::strerror(errno);
    const int connected =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int reason = errno;
    ::close(socket);
    if (connected != 0)
        return "Wayland display '" + path + "': " + std::strerror(reason);
    return std::nullopt;
}

} // namespace

void releaseDisplayCheck() {
    if (heldConnection)
        xcb_disconnect(heldConnection);
    heldConnection = nullptr;
}

std::optional<std::string> unansweredDisplay(int argc, const char* const* argv) {
    std::string reasons;
    for (const std::string& platform : platforms(argc, argv)) {
        std::optional<std::string> reason;
        if (platform == "xcb") {
            std::string display = optionValue(argc, argv, "display");
            if (display.empty())
                display = environment("DISPLAY");
            reason = askX(display);
        } else if (platform.starts_with("wayland")) {
            reason = askWayland();
        }
        if (!reason)
            return std::nullopt; // this one will do
        reasons += (reasons.empty() ? "" : "; ") + *reason;
    }
    if (reasons.empty())
        return std::nullopt; // no platform named: Qt's own message is the right one
    return reasons;
}

} // namespace pelmora::app
