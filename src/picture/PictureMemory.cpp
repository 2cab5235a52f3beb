#include "PictureMemory.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

struct TMapping {
    void *Start;
    std::size_t Length;
};

void Unmap(void *info)
{
    const auto *mapping = static_cast<TMapping *>(info);
    munmap(mapping->Start, mapping->Length);
    delete mapping;
}

// `length` bytes (a multiple of HugePage) starting on a huge page boundary, or null.
void *MapAligned(std::size_t length)
{
    void *const mapped = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    // The spare head and tail go back.
    auto *const base = static_cast<unsigned char *>(mapped);
    auto *const start =
        reinterpret_cast<unsigned char *>((reinterpret_cast<std::uintptr_t>(base) + HugePage - 1) & ~(HugePage - 1));
    if (start > base)
        munmap(base, std::size_t(start - base));
    if (const std::size_t tail = std::size_t(base + length + HugePage - (start + length)))
        munmap(start + length, tail);
#ifdef MADV_HUGEPAGE
    madvise(start, length, MADV_HUGEPAGE); // a hint: where it is refused, the pages come 4 KiB at a time
#endif
    return start;
}

} // namespace

QImage NewPicture(QSize device)
{
    const std::size_t bytes = std::size_t(device.width()) * 4 * std::size_t(device.height());
    if (device.width() > 0 && device.height() > 0 && bytes >= 2 * HugePage) {
        const std::size_t length = (bytes + HugePage - 1) / HugePage * HugePage;
        if (void *const start = MapAligned(length)) {
            auto *const mapping = new TMapping{start, length};
            QImage picture(static_cast<uchar *>(start), device.width(), device.height(), qsizetype(device.width()) * 4,
                           QImage::Format_RGB32, Unmap, mapping);
            if (!picture.isNull()) {
                picture.fill(Qt::white);
                return picture;
            }
            Unmap(mapping); // not made: the mapping is still ours
        }
    }
    QImage picture(device, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}
