// Tells every window that shows on the X screen named by DISPLAY, the moment it shows: one line per map
// of a top-level window created after the start, on the monotonic clock that the caller starts its
// processes by, with what the window says of itself at that moment.
//
//     map-watch
//     ready
//     1234567890123 0x1c00007 pid=4242 200x18+0+0 override=0 parent=0x60000b name=TallyRoam
//
// The window manager reparents the windows it frames, so their own map is not seen on the root: each
// window the root gains is watched itself, and one already mapped by the time the watch is set (an
// override-redirect window maps straight away) is told at once.

#include <time.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::int64_t monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

std::string property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 256), nullptr);
    std::string value;
    if (reply && xcb_get_property_value_length(reply) > 0)
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

struct Atoms {
    xcb_atom_t pid, name, utf8;
};

void tell(xcb_connection_t* connection, const Atoms& atoms, xcb_window_t window, std::int64_t at) {
    const std::string pid = property(connection, window, atoms.pid, XCB_ATOM_CARDINAL);
    std::string name = property(connection, window, atoms.name, atoms.utf8);
    if (name.empty())
        name = property(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    for (char& c : name)
        if (c == '\n')
            c = ' ';
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    std::uint32_t pidValue = 0;
    if (pid.size() >= 4)
        std::memcpy(&pidValue, pid.data(), 4);
    std::printf("%lld 0x%x pid=%u %ux%u%+d%+d override=%d parent=0x%x name=%s\n", static_cast<long long>(at),
                window, pidValue, geometry ? geometry->width : 0, geometry ? geometry->height : 0,
                geometry ? geometry->x : 0, geometry ? geometry->y : 0,
                attributes ? attributes->override_redirect : 0, tree ? tree->parent : 0, name.c_str());
    std::fflush(stdout);
    std::free(geometry);
    std::free(attributes);
    std::free(tree);
}

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "map-watch: no X server on DISPLAY\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const Atoms atoms{atom(connection, "_NET_WM_PID"), atom(connection, "_NET_WM_NAME"),
                      atom(connection, "UTF8_STRING")};
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::int64_t at = monotonicNanoseconds();
        switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
                if (created->parent != root)
                    break;
                const std::uint32_t ownEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection, created->window, XCB_CW_EVENT_MASK, &ownEvents);
                xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                    connection, xcb_get_window_attributes(connection, created->window), nullptr);
                // Mapped before the watch was set: its own map went by unseen.
                if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED)
                    tell(connection, atoms, created->window, at);
                std::free(attributes);
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                if (mapped->event == mapped->window)  // the window's own map, not the root's copy of it
                    tell(connection, atoms, mapped->window, at);
                break;
            }
            default:
                break;
        }
        std::free(event);
    }
    return 0;
}
