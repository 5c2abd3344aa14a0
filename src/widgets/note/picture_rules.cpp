/*
 * Calculates picture sizes, handle positions and data URIs from plain values, and tells pictures
 * by file name alone, without opening a file. The functions keep no state that a caller could
 * affect, so they can be called in any order.
 */
#include "widgets/note/picture_rules.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace picturerules {

bool isImageFile(const QString& path)
{
    static const QStringList extensions = {QStringLiteral(".bmp"),  QStringLiteral(".gif"), QStringLiteral(".jpg"),
                                           QStringLiteral(".png"),  QStringLiteral(".svg"), QStringLiteral(".jpeg"),
                                           QStringLiteral(".tiff"), QStringLiteral(".webp")};
    for (const QString& extension : extensions) {
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QSize fitWithin(const QSize& size, const QSize& bounds)
{
    if (size.width() <= bounds.width() && size.height() <= bounds.height())
        return size;
    const QSize scaled = size.scaled(bounds, Qt::KeepAspectRatio);
    // A 5000 × 2 picture in 400 × 300 scales to 400 × 0, which becomes 400 × 1 here.
    return QSize(std::max(1, scaled.width()), std::max(1, scaled.height()));
}

QSize displaySize(const QSize& imageSize, int maxWidth)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return QSize();
    const int width = std::min(maxWidth, imageSize.width());
    // Multiplying first, in 64 bits, avoids overflow and an early loss of the fraction: 1000 × 333
    // at 400 wide gives 133.
    const qint64 height = qint64(width) * imageSize.height() / imageSize.width();
    return QSize(width, static_cast<int>(std::max<qint64>(1, height)));
}

QString pngDataUri(const QByteArray& png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

std::optional<QSize> draggedSize(int w0, int h0, int dx, int minimum)
{
    if (w0 <= 0 || h0 <= 0)
        return std::nullopt;
    const double ratio = static_cast<double>(w0) / h0;
    const int w1 = std::max(minimum, w0 + dx);
    // The height has its own minimum, so a small result can leave the ratio: 200 × 100 dragged by
    // -190 with minimum 20 gives 20 × 20.
    const int h1 = std::max(minimum, static_cast<int>(w1 / ratio));
    return QSize(w1, h1);
}

QRect handleRect(const QRect& caretRect, int side)
{
    QRect handle(0, 0, side, side);
    // QRect counts its right and bottom edges as inside: with side 20, caret x 100 and bottom 50,
    // the handle covers x 81 to 100 and y 31 to 50.
    handle.moveBottomRight(QPoint(caretRect.x(), caretRect.bottom()));
    return handle;
}

} // namespace picturerules
