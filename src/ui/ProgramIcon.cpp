/*
 * Builds the window icon from the stored pixel arrays, wrapping each in an image and adding it as
 * a pixmap.
 */
#include "ProgramIcon.h"

QIcon ProgramIcon()
{
    QIcon icon;
    for (int i = 0; i < StoredIconCount; ++i) {
        const TStoredIcon &stored = StoredIcons[i];
        const QImage image(reinterpret_cast<const uchar *>(stored.Pixels), stored.Size, stored.Size,
                           qsizetype(stored.Size) * 4, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
