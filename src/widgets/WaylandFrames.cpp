#include "WaylandFrames.h"

#include <QGuiApplication>
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <qpa/qplatformnativeinterface.h>
#endif

#include <poll.h>
#include <wayland-client.h>

namespace {

bool Sending = true;

// The application's Wayland connection, or null on any other platform.
wl_display *Connection()
{
    if (!qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    auto *wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return wayland ? wayland->display() : nullptr;
#else
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
#endif
}

} // namespace

void SetWaylandFrameSending(bool on)
{
    Sending = on;
}

void SendWaylandFrame()
{
    wl_display *const display = Connection();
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
