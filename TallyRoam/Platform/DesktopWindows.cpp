/*
 * Speaks to the X server directly through xcb, with X11Display supplying the connection, the atoms
 * and the root window. Without a connection both functions return early, so a caller needs no
 * platform check of its own. The window hints are written as properties on the window and, when it
 * is already visible, also sent as messages to the root window. The compositor question is a round
 * trip to the server that changes nothing.
 */
#include "TallyRoam/Platform/DesktopWindows.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "TallyRoam/Platform/X11Display.hpp"

#include <QGuiApplication>
#include <QWindow>

namespace roam::app::DesktopWindows {

using X11Display::atom;
using X11Display::connection;
using X11Display::rootOf;

void showOnEveryWorkspace(QWindow* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || window == nullptr)
        return;
    // winId makes Qt create the native window if there is none yet, so the properties have a
    // window to sit on before it is mapped.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return;
    // 0xFFFFFFFF is "every desktop" in the window manager's terms.
    const std::uint32_t everywhere = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &everywhere);
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const std::uint32_t skipped[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                     atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (state != XCB_ATOM_NONE) {
        // Appended: Qt keeps the states it does not set itself when it maps the window.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, skipped);
        // A window manager reads the properties when a window maps; afterwards the state is
        // changed by request. The request is a client message about the window sent to the root,
        // and the two substructure masks are what bring it to the window manager.
        if (window->isVisible()) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = id;
            message.type = state;
            message.data.data32[0] = 1;  // add
            message.data.data32[1] = skipped[0];
            message.data.data32[2] = skipped[1];
            message.data.data32[3] = 2;
            xcb_send_event(c, 0, rootOf(c),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        }
    }
    if (window->isVisible()) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = desktop;
        message.data.data32[0] = everywhere;
        message.data.data32[1] = 2;  // from a pager-like source: honoured without questions
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(c);
}

bool composites() {
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return false;
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE)
        return false;
    // xcb allocates replies with malloc, hence std::free. A failed request gives a null reply,
    // which counts as no compositor.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

}  // namespace roam::app::DesktopWindows
