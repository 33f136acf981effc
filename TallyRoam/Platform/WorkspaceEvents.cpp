/*
 * Watches the _NET_CURRENT_DESKTOP property of the X11 root window and signals when its value
 * changes. The constructor asks the server for property events, remembers the present value and
 * installs a filter on the application's native events; the filter rereads the property on each
 * relevant event and compares. Without an X connection, root window or atom the object stays
 * silent.
 */
#include "TallyRoam/Platform/WorkspaceEvents.hpp"

#include <cstdlib>
#include <memory>

#include "TallyRoam/Platform/X11Display.hpp"

#include <QCoreApplication>

namespace roam::app {

X11WorkspaceEvents::X11WorkspaceEvents(QObject* parent) : WorkspaceEvents(parent) {
    xcb_connection_t* c = X11Display::connection();
    if (c == nullptr)
        return;
    root_ = X11Display::rootOf(c);
    const xcb_atom_t atom = X11Display::atom(c, "_NET_CURRENT_DESKTOP");
    if (root_ == XCB_WINDOW_NONE || atom == XCB_ATOM_NONE)
        return;
    // Set only once everything needed is there, so a nonzero atom tells the destructor that the
    // filter was installed.
    currentDesktop_ = atom;
    // A client's event mask on a window is its own: Qt's, on the same connection, is kept and added to.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr), &std::free);
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0U) |
                               static_cast<std::uint32_t>(XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // Read after the events are requested: a switch in between is either already in this value or
    // still arrives as an event.
    current_ = readCurrent();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WorkspaceEvents::~X11WorkspaceEvents() {
    if (currentDesktop_ != 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<std::uint32_t> X11WorkspaceEvents::readCurrent() const {
    xcb_connection_t* c = X11Display::connection();
    if (c == nullptr)
        return std::nullopt;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root_, currentDesktop_, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // The length is in bytes, so one 32-bit value needs 4. A missing property or another format
    // gives no value instead of reading past the reply.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

bool X11WorkspaceEvents::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off: 0x9C and 0x1C
    // both count as property changes.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window != root_ || property->atom != currentDesktop_)
        return false;
    // A window manager may write the same workspace again; only a switch counts.
    const std::optional<std::uint32_t> now = readCurrent();
    // Absence takes part in the comparison, so a property that vanishes or first appears also
    // counts as a change.
    if (now != current_) {
        current_ = now;
        emit workspaceChanged();
    }
    return false;  // Qt goes on with the event as ever
}

}  // namespace roam::app
