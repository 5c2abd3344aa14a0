#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reads a picture file for embedding in a note without letting its size exhaust memory or stall the board:
// the decoder's allocation is bounded, a picture larger than the stored size is scaled while it is read where
// the format allows it, and a picture with more source pixels than any reasonable photograph is refused from
// its header alone, before any decoding.
class PictureLoader {
public:
    // Most memory the decoder may allocate for one picture.
    static constexpr int kAllocationLimitMb = 128;
    // Most source pixels read: decoding time grows with them even when scaling while reading.
    static constexpr qint64 kMaxSourcePixels = 64LL * 1000 * 1000;

    struct Result {
        QImage image; // null on failure; otherwise fits inside the bounds
        QString error;
    };

    // The picture of the file, fitted inside `bounds` (proportions kept, smooth scaling). A file that is not a
    // readable picture fails with "File is not a valid image".
    static Result read(const QString& path, const QSize& bounds);
    // A picture already decoded (pasted from the clipboard) under the same limits: refused when it has more
    // pixels than kMaxSourcePixels or none at all, else fitted inside `bounds` like a file's.
    static Result fit(const QImage& image, const QSize& bounds);

    // The picture encoded as PNG, as a data URI; empty when it cannot be encoded.
    static QString pngDataUri(const QImage& image);
};
