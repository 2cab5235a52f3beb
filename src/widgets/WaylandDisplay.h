#pragma once
// The application's Wayland connection, as Qt's platform holds it.

struct wl_display;

// Null on any other platform.
wl_display *WaylandDisplay();
