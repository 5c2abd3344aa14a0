#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Rules for pictures inside a note that need no widget: which files are pictures, how big a picture is stored
// and shown, how a dragged handle resizes it, and its data URI.
namespace picturerules {

// A dropped file is a picture when its name ends, ignoring case, with one of the picture extensions
// (".bmp", ".gif", ".jpg", ".png", ".svg", ".jpeg", ".tiff", ".webp"); every other file is read as text.
bool isImageFile(const QString& path);

// The size a picture is stored at: unchanged when it fits inside `bounds`, else scaled down to fit, keeping
// its proportions. Never below 1 px on a side, so a very thin picture still has pixels.
QSize fitWithin(const QSize& size, const QSize& bounds);

// The size a picture of `imageSize` is shown at: at most `maxWidth` wide, proportional height (its whole part,
// at least 1 px so the picture stays visible and can be resized).
QSize displaySize(const QSize& imageSize, int maxWidth);

// "data:image/png;base64,..." for PNG bytes.
QString pngDataUri(const QByteArray& png);

// The size a picture shown at w0 × h0 takes when its handle is dragged dx px to the right: width at least
// `minimum`, height following the width's ratio (whole part), at least `minimum`. Empty for a picture
// without a width or height, whose ratio is undefined.
std::optional<QSize> draggedSize(int w0, int h0, int dx, int minimum);

// The square handle of a picture: `side` px, its right edge at the caret's x and its bottom edge at the bottom
// of the caret's line.
QRect handleRect(const QRect& caretRect, int side);

} // namespace picturerules
