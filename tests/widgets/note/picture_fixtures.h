#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QtEndian>

// Picture files of given sizes, written by the tests into their temporary folders.
namespace fixtures {

// A picture of the given size in the format the name's extension says (PNG, JPEG, BMP, ...).
inline bool writePicture(const QString& path, const QSize& size, const char* format = nullptr)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(250, 200, 30));
    painter.end();
    return image.save(path, format);
}

// An SVG drawing with the given width and height.
inline bool writeSvg(const QString& path, const QSize& size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                              "<rect width=\"%1\" height=\"%2\" fill=\"#3080c0\"/></svg>")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    return true;
}

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), length.data());
    const QByteArray typed = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(typed), crc.data());
    png += length + typed + crc;
}

// A valid black-and-white PNG of any size, cheap to write even at 20000 × 20000: one bit per pixel, identical
// rows that compress to almost nothing. No full-size image is held in memory.
inline bool writeMonoPng(const QString& path, const QSize& size)
{
    const int rowBytes = (size.width() + 7) / 8;
    QByteArray row(rowBytes + 1, static_cast<char>(0xaa));
    row[0] = 0; // no filter
    QByteArray raw;
    raw.reserve(row.size() * size.height());
    for (int y = 0; y < size.height(); ++y)
        raw += row;
    // qCompress writes a zlib stream after a 4-byte length of its own.
    const QByteArray zlib = qCompress(raw, 9).mid(4);

    QByteArray header(13, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(size.width()), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(size.height()), header.data() + 4);
    header[8] = 1; // bit depth
    header[9] = 0; // greyscale
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", QByteArray());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

} // namespace fixtures
