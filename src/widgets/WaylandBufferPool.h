#pragma once
// The shared-memory buffers a Wayland surface shows a picture from: two or three of the picture's
// size, each of which copies, before it is sent, only what changed since it was last sent.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstddef>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;

class TWaylandBufferPool {
public:
    // Buffers made from `shm`, whose releases arrive on `queue`.
    TWaylandBufferPool(wl_display *display, wl_event_queue *queue, wl_shm *shm);
    ~TWaylandBufferPool();
    TWaylandBufferPool(const TWaylandBufferPool &) = delete;
    TWaylandBufferPool &operator=(const TWaylandBufferPool &) = delete;

    // The picture changed in `device` (device pixels): each buffer copies it before it is sent again.
    void Damage(const QRect &device);
    // A buffer the compositor does not hold, of the picture's size, with what it lacked of the picture
    // copied in; waits for a release while the compositor holds them all. Null when none can be made.
    wl_buffer *Prepare(const QImage &picture);
    // `buffer` is committed: the compositor holds it until it releases it. Being the least stale
    // one then, it is tried first next time.
    void Sent(wl_buffer *buffer);
    // Lets go of every buffer, as when the surface they were shown on goes.
    void Drop();

private:
    struct TBuffer {
        wl_buffer *Buffer = nullptr;
        unsigned char *Pixels = nullptr;
        std::size_t Bytes = 0;
        int Stride = 0;
        bool Busy = false; // sent, and not yet released by the compositor
        QRegion Stale;     // device pixels of the picture this buffer does not hold yet
    };

    bool MakeBuffer(QSize device);
    TBuffer *FreeBuffer(QSize device);
    static void CopyStale(TBuffer &b, const QImage &picture);

    wl_display *Display;
    wl_event_queue *Queue;
    wl_shm *Shm;
    std::vector<std::unique_ptr<TBuffer>> Buffers;
    QSize BufferSize;
};
