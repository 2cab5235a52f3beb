#pragma once
// Frames on Qt's Wayland platform. A synchronous repaint there commits the new picture into the
// client's send buffer, where it waits until the event loop runs again, and the compositor's
// buffer releases are read only then too: a slide, which holds its frames with a busy wait, would
// reach the compositor in bursts and stall waiting for buffers. On other platforms nothing here
// does anything.

// After a synchronous repaint: sends what is queued for the compositor, then reads and dispatches
// the Wayland events that have arrived, without waiting and without processing any Qt event.
void SendWaylandFrame();

// On by default; off only to measure what the sending saves.
void UseWaylandFrameSending(bool on);
