#include "widgets/contacts/vcard_writer.h"

namespace vcardwriter {

QString escapeText(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char(','), QStringLiteral("\\,"));
    out.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

QString structuredName(const QString& fullName)
{
    QStringList words = fullName.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString family;
    if (words.size() > 1)
        family = words.takeLast();
    return escapeText(family) + QLatin1Char(';') + escapeText(words.join(QLatin1Char(' '))) + QStringLiteral(";;;");
}

QByteArray foldLine(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / kMaxLineOctets * 3 + 2);
    qsizetype start = 0;
    int room = kMaxLineOctets;
    while (utf8.size() - start > room) {
        qsizetype cut = start + room;
        // Back up to the first byte of a UTF-8 character.
        while (cut > start && (static_cast<unsigned char>(utf8.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += utf8.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        room = kMaxLineOctets - 1;
    }
    out += utf8.mid(start);
    out += "\r\n";
    return out;
}

} // namespace vcardwriter
