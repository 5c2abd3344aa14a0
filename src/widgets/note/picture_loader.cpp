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

PictureLoader::Result PictureLoader::read(const QString& path, const QSize& bounds)
{
    const QString invalid = QStringLiteral("File is not a valid image");
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMb);

    // The header gives the size before any pixel is decoded.
    const QSize stored = reader.size();
    if (stored.isValid()) {
        if (qint64(stored.width()) * stored.height() > kMaxSourcePixels) {
            return {QImage(), QStringLiteral("The picture is too large (%1 × %2 px; at most %3 megapixels)")
                                  .arg(stored.width())
                                  .arg(stored.height())
                                  .arg(kMaxSourcePixels / 1000000)};
        }
        // A rotated photograph is shown with its sides swapped; the decoder scales before rotating.
        const bool swapped = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = swapped ? transposed(stored) : stored;
        const QSize target = picturerules::fitWithin(shown, bounds);
        if (target != shown && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(swapped ? transposed(target) : target);
    }

    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {QImage(), invalid};
    const QSize target = picturerules::fitWithin(image.size(), bounds);
    if (target != image.size())
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {image, QString()};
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
