#include "platform/app_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace appicon {

QIcon fromPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace appicon
