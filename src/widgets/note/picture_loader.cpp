/*
 * Turns a picture file or a decoded image into one that fits given bounds, or into a null image
 * with an error text. read() checks the header's size, asks the decoder to scale where it can,
 * then hands the result to fit(), which repeats the pixel limit and does whatever scaling is left.
 * No state is kept between calls.
 */
#include "widgets/note/picture_loader.h"

#include "widgets/note/picture_rules.h"

#include <QBuffer>
#include <QImageReader>

namespace {
QSize transposed(const QSize& size)
{
    return QSize(size.height(), size.width());
}
} // namespace

namespace {
QString tooLarge(const QSize& size)
{
    return QStringLiteral("The picture is too large (%1 × %2 px; at most %3 megapixels)")
        .arg(size.width())
        .arg(size.height())
        .arg(PictureLoader::kMaxSourcePixels / 1000000);
}
} // namespace

PictureLoader::Result PictureLoader::read(const QString& path, const QSize& bounds)
{
    const QString invalid = QStringLiteral("File is not a valid image");
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMb);

    // The header gives the size before any pixel is decoded.
    const QSize stored = reader.size();
    // Without a size from the header this step is skipped; the allocation limit and fit() still
    // apply.
    if (stored.isValid()) {
        if (qint64(stored.width()) * stored.height() > kMaxSourcePixels)
            return {QImage(), tooLarge(stored)};
        // A rotated photograph is shown with its sides swapped; the decoder scales before rotating.
        const bool swapped = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = swapped ? transposed(stored) : stored;
        const QSize target = picturerules::fitWithin(shown, bounds);
        // The scaled size refers to the picture as stored, so a rotated one has its target swapped
        // back. Stored 4000 × 3000 and turned by 90 degrees, it counts as 3000 × 4000, fits 400 ×
        // 300 as 225 × 300 and is decoded at 300 × 225.
        if (target != shown && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(swapped ? transposed(target) : target);
    }

    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {QImage(), invalid};
    return fit(image, bounds);
}

PictureLoader::Result PictureLoader::fit(const QImage& image, const QSize& bounds)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {QImage(), QStringLiteral("The clipboard holds no valid image")};
    if (qint64(image.width()) * image.height() > kMaxSourcePixels)
        return {QImage(), tooLarge(image.size())};
    const QSize target = picturerules::fitWithin(image.size(), bounds);
    if (target == image.size())
        return {image, QString()};
    // The target already has the right proportions; keeping the ratio again could round a 1 px
    // side down to zero.
    return {image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), QString()};
}

QString PictureLoader::pngDataUri(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QString();
    return picturerules::pngDataUri(png);
}
