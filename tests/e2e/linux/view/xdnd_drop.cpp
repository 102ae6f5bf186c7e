/*
 * Acts as an XDND drag source towards a given window, over a display connection of its own. It
 * creates a 1x1 source window, claims XdndSelection for it, and sends Enter then Position. The
 * first Status that accepts is answered with Drop. Each selection request is answered with the
 * paths as a text/uri-list, and the wait ends at Finished, at a refusal, or after five seconds.
 * uri_list builds that payload, and send packs every client message.
 */
#include "xdnd_drop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace orvane::e2e {
namespace {

std::string uri_list(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& p : paths) {
        out += "file://";
        for (unsigned char c : p) {
            if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                char b[4];
                // Writes '%', two hex digits and the terminating NUL, exactly the four bytes of b;
                // a space (0x20) gives "%20".
                std::snprintf(b, sizeof b, "%%%02X", c);
                out += b;
            }
        }
        // Every URI, the last included, ends in CRLF as text/uri-list lines do.
        out += "\r\n";
    }
    return out;
}

// Format 32 gives the event five long slots; with NoEventMask the event goes to the client that
// created the target window.
void send(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, target, False, NoEventMask, &e);
    XFlush(d);
}

}  // namespace

bool xdnd_drop_files(const std::string& display, unsigned long target_id, const std::vector<std::string>& paths, int x,
                     int y) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    const Window target = target_id;
    const Window src = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    auto atom = [&](const char* n) { return XInternAtom(d, n, False); };
    const Atom enter = atom("XdndEnter"), position = atom("XdndPosition"), status = atom("XdndStatus"),
               drop = atom("XdndDrop"), finished = atom("XdndFinished"), selection = atom("XdndSelection"),
               copy = atom("XdndActionCopy"), uris = atom("text/uri-list");
    // Owning XdndSelection makes the target's conversion request arrive on this connection as a
    // SelectionRequest.
    XSetSelectionOwner(d, selection, src, CurrentTime);

    // Bits 24-31 of l[1] carry protocol version 5; bit 0 stays clear, so the offered types are
    // only those in l[2..4], here text/uri-list alone.
    send(d, target, enter, static_cast<long>(src), 5L << 24, static_cast<long>(uris), 0, 0);
    // The root position packs x into the high 16 bits and y into the low ones, so (300, 300) gives
    // 0x012C012C; l[4] asks for the copy action.
    send(d, target, position, static_cast<long>(src), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
         static_cast<long>(copy));

    const std::string data = uri_list(paths);
    bool dropped = false, done = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < until) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            // Only the first Status leads to a Drop; later Status messages are ignored once
            // dropped is set.
            if (e.type == ClientMessage && e.xclient.message_type == status && !dropped) {
                // Bit 0 of l[1] is the accept flag; a refusal ends the loop with dropped still
                // false, so the call returns false.
                if (!(e.xclient.data.l[1] & 1)) {  // the target refused the drop
                    done = true;
                    break;
                }
                send(d, target, drop, static_cast<long>(src), 0, CurrentTime, 0, 0);
                dropped = true;
            } else if (e.type == SelectionRequest) {
                XSelectionRequestEvent& r = e.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = d;
                reply.xselection.requestor = r.requestor;
                reply.xselection.selection = r.selection;
                reply.xselection.target = r.target;
                reply.xselection.time = r.time;
                reply.xselection.property = None;
                if (r.target == uris) {
                    // Format 8 makes the element count the byte count of the URI list.
                    XChangeProperty(d, r.requestor, r.property, uris, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
                    reply.xselection.property = r.property;
                }
                XSendEvent(d, r.requestor, False, NoEventMask, &reply);
                XFlush(d);
            } else if (e.type == ClientMessage && e.xclient.message_type == finished) {
                done = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(d, src);
    XCloseDisplay(d);
    // True only when a Drop was sent and Finished then arrived; running out of time or being
    // refused gives false.
    return dropped && done;
}

}  // namespace orvane::e2e
