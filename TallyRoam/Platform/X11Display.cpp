/*
 * Finds the X server behind Qt's xcb platform and asks it for atoms and the first screen's root
 * window. Get the connection first and check it, because the other two pass it straight to xcb.
 */
#include "TallyRoam/Platform/X11Display.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>

namespace roam::app::X11Display {

xcb_connection_t* connection() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    // The 0 lets the server make an atom for a name it has not seen.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem > 0 ? screens.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

}  // namespace roam::app::X11Display
