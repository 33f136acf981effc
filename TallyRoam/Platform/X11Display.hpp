#pragma once

// The X11 display Qt's xcb platform talks to, for the few things the desktop is told or asked past Qt:
// the connection (none outside X11), an atom by its name and the root window.

#include <string>

#include <xcb/xcb.h>

namespace roam::app::X11Display {

// None on any other platform than Qt's xcb one.
xcb_connection_t* connection();
// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t atom(xcb_connection_t* c, const std::string& name);
xcb_window_t rootOf(xcb_connection_t* c);

}  // namespace roam::app::X11Display
