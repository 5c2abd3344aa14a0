#include "widgets/flashcards/flashcards_palette.h"

#include <algorithm>

namespace flashpalette {

const QStringList& colors()
{
    static const QStringList palette = {
        QStringLiteral("#ffffff"), QStringLiteral("#f8f9fa"), QStringLiteral("#e9ecef"), QStringLiteral("#dee2e6"),
        QStringLiteral("#d0ebff"), QStringLiteral("#fff3bf"), QStringLiteral("#d3f9d8"), QStringLiteral("#ffe8e8"),
        QStringLiteral("#f3d9fa"), QStringLiteral("#e7f5ff"), QStringLiteral("#fff0f6"), QStringLiteral("#f8f0fc"),
        QStringLiteral("#e6fcf5"), QStringLiteral("#fff9db"), QStringLiteral("#fff4e6")};
    return palette;
}

QString darken(const QString& hexColor, double factor)
{
    const QString hex = hexColor.startsWith(QLatin1Char('#')) ? hexColor.mid(1) : hexColor;
    if (hex.size() != 6)
        return hexColor;
    QString out = QStringLiteral("#");
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int channel = hex.mid(i * 2, 2).toInt(&ok, 16);
        if (!ok || hex.at(i * 2) == QLatin1Char('+') || hex.at(i * 2) == QLatin1Char('-'))
            return hexColor;
        const int darker = std::clamp(static_cast<int>(channel * factor), 0, 255);
        out += QStringLiteral("%1").arg(darker, 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace flashpalette
