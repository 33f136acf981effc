/*
 * Asks the X11 window manager to treat a window as part of the desktop, and holds a lock per user
 * and name so that a second copy can tell it is one. The window requests are client messages sent
 * to the root window, with property names first turned into atoms by a round trip to the server.
 * The lock is a bound socket that is left open on success. The two public functions share no
 * state.
 */
#include "PikkapakWidget/DesktopWindow.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace roam::widget {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet. The reply is heap memory
    // that the caller must free; a failed request gives a null reply and so XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// A request to the window manager about a mapped window, as the desktop's window-manager rules have it.
void tell(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
          std::uint32_t first, std::uint32_t second, std::uint32_t third) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    event.data.data32[2] = third;
    event.data.data32[3] = 1;  // from an application
    // Window managers listen on the root window with these masks, so the message goes there and
    // names the window it is about in its own field.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace

void keepOnDesktop(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return;
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    constexpr std::uint32_t add = 1;
    for (const char* name : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                             "_NET_WM_STATE_SKIP_PAGER"})
        tell(connection, screen->root, id, state, add, atom(connection, name), 0);
    // Every workspace.
    tell(connection, screen->root, id, atom(connection, "_NET_WM_DESKTOP"), 0xFFFFFFFF, 0, 0);
    // xcb queues requests in memory; without the flush they could sit there unsent.
    xcb_flush(connection);
}

bool claimInstance(const std::string& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;  // no way to tell: better two widgets than none
    // Zeroed, so sun_path already begins with the zero byte that makes the name abstract; the copy
    // below starts at index 1 to keep it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte and lives only as long as the socket.
    const std::string abstract = "tallyroam-widget-" + std::to_string(::getuid()) + "-" + name;
    // On Linux sun_path holds 108 bytes, so 107 remain after the leading zero and a longer name is
    // cut there.
    const std::size_t length = std::min(abstract.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, abstract.data(), length);
    // Every byte counted in the length is part of an abstract name, trailing zeros included, so
    // the length stops exactly at the last copied byte.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address),
               static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length)) != 0) {
        // Read before close, which may overwrite errno. Only an address in use means another
        // holder; other bind failures let the widget run.
        const bool taken = errno == EADDRINUSE;
        ::close(fd);
        return !taken;
    }
    return true;  // held until the process ends
}

}  // namespace roam::widget
