#include "WaylandFrames.h"

#include "WaylandDisplay.h"

#include <poll.h>
#include <wayland-client.h>

namespace {

bool Sending = true;

} // namespace

void UseWaylandFrameSending(bool on)
{
    Sending = on;
}

void SendWaylandFrame()
{
    wl_display *const display = WaylandDisplay();
    if (!display || !Sending)
        return;
    wl_display_flush(display);
    // Qt's event threads read the same connection: join the read as libwayland asks of every reader
    // (prepare, then read or cancel), taking only what has already arrived. The events queued for
    // this thread, the buffer releases among them, are dispatched before and after: Qt's handlers
    // mark the buffers free and only queue window-system events, so no Qt event is processed here.
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return;
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0)
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    wl_display_dispatch_pending(display);
}
