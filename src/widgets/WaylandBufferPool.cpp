#include "WaylandBufferPool.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Two buffers take turns while the compositor holds the one last sent; a third and a fourth only
// when it is slow to release them.
constexpr std::size_t MaxBuffers = 4;
// A region of many rectangles is copied as its bounding box.
constexpr int MaxStaleRects = 16;

const wl_buffer_listener BufferListener = {
    [](void *data, wl_buffer *) { static_cast<bool *>(data)[0] = false; },
};

} // namespace

TWaylandBufferPool::TWaylandBufferPool(wl_display *display, wl_event_queue *queue, wl_shm *shm)
    : Display(display)
    , Queue(queue)
    , Shm(shm)
{
}

TWaylandBufferPool::~TWaylandBufferPool()
{
    Drop();
}

void TWaylandBufferPool::Damage(const QRect &device)
{
    for (auto &b : Buffers) {
        b->Stale |= device;
        if (b->Stale.rectCount() > MaxStaleRects)
            b->Stale = b->Stale.boundingRect();
    }
}

void TWaylandBufferPool::Drop()
{
    // The compositor keeps its own mapping of a buffer it still shows.
    for (auto &b : Buffers) {
        wl_buffer_destroy(b->Buffer);
        munmap(b->Pixels, b->Bytes);
    }
    Buffers.clear();
    BufferSize = QSize();
}

bool TWaylandBufferPool::MakeBuffer(QSize device)
{
    auto b = std::make_unique<TBuffer>();
    b->Stride = device.width() * 4;
    b->Bytes = std::size_t(b->Stride) * std::size_t(device.height());
    const int fd = memfd_create("velkari-picture", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    if (ftruncate(fd, off_t(b->Bytes)) != 0) {
        close(fd);
        return false;
    }
    void *pixels = mmap(nullptr, b->Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    b->Pixels = static_cast<unsigned char *>(pixels);
    wl_shm_pool *pool = wl_shm_create_pool(Shm, fd, int(b->Bytes));
    // The picture's 0xffRRGGBB words are what the compositor reads as XRGB8888: opaque, no blending.
    b->Buffer = wl_shm_pool_create_buffer(pool, 0, device.width(), device.height(), b->Stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->Buffer, &BufferListener, &b->Busy);
    b->Stale = QRect(QPoint(0, 0), device);
    Buffers.push_back(std::move(b));
    return true;
}

TWaylandBufferPool::TBuffer *TWaylandBufferPool::FreeBuffer(QSize device)
{
    if (BufferSize != device) {
        Drop();
        BufferSize = device;
    }
    for (;;) {
        wl_display_dispatch_queue_pending(Display, Queue); // the releases that have arrived
        for (auto &b : Buffers)
            if (!b->Busy)
                return b.get();
        if (Buffers.size() < MaxBuffers)
            return MakeBuffer(device) ? Buffers.back().get() : nullptr;
        if (wl_display_dispatch_queue(Display, Queue) < 0) // waits for a release
            return nullptr;
    }
}

wl_buffer *TWaylandBufferPool::Prepare(const QImage &picture)
{
    TBuffer *b = FreeBuffer(picture.size());
    if (!b)
        return nullptr;
    CopyStale(*b, picture);
    return b->Buffer;
}

// Only what this buffer lacks: what changed since it was last sent.
void TWaylandBufferPool::CopyStale(TBuffer &b, const QImage &picture)
{
    const QRect whole = picture.rect();
    for (const QRect &rect : b.Stale) {
        const QRect r = rect & whole;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(b.Pixels + std::size_t(y) * std::size_t(b.Stride) + std::size_t(r.left()) * 4,
                        picture.constScanLine(y) + r.left() * 4, std::size_t(r.width()) * 4);
    }
    b.Stale = QRegion();
}

void TWaylandBufferPool::Sent(wl_buffer *buffer)
{
    auto it = std::find_if(Buffers.begin(), Buffers.end(), [buffer](const auto &b) { return b->Buffer == buffer; });
    (*it)->Busy = true;
    std::rotate(Buffers.begin(), it, it + 1);
}
