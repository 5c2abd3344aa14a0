#include "layout/placement.h"

#include <QHash>

namespace placement {

QSize sizeFor(const QString& type)
{
    static const QHash<QString, QSize> sizes = {
        {QStringLiteral("timer"), {220, 250}},       {QStringLiteral("todo"), {250, 300}},
        {QStringLiteral("calendar"), {280, 280}},    {QStringLiteral("pomodoro"), {220, 220}},
        {QStringLiteral("converter"), {250, 300}},   {QStringLiteral("calculator"), {220, 300}},
        {QStringLiteral("world_clock"), {280, 350}}, {QStringLiteral("contacts"), {280, 350}},
        {QStringLiteral("interview"), {500, 600}},   {QStringLiteral("chatgpt"), {280, 350}},
        {QStringLiteral("flashcards"), {500, 650}},  {QStringLiteral("note"), {220, 180}},
    };
    return sizes.value(type, QSize(220, 250));
}

QPoint positionFor(const QString& type, const QRect& a, int n, const QString& templateKey, int screenWidth)
{
    const QSize size = sizeFor(type);
    const int w = size.width();
    const int h = size.height();
    const QString key = templateKey.toLower();

    const QPoint left(a.left() - w - 20, a.top() + 50);
    const QPoint right(a.right() + 20, a.top() + 50);

    if (key == QLatin1String("top") || key == QLatin1String("bottom")) {
        // On a screen at most 40 px wider than the widget there is no room to step along; start at the margin.
        const int span = screenWidth - w - 40;
        const int x = span > 0 ? 20 + (30 * n) % span : 20;
        return key == QLatin1String("top") ? QPoint(x, a.top() - h - 20) : QPoint(x, a.bottom() + 20);
    }
    if (key == QLatin1String("center")) {
        switch (n % 4) {
        case 0:
            return left;
        case 1:
            return right;
        case 2:
            return QPoint(a.left() + 50, a.top() - h - 20);
        default:
            return QPoint(a.left() + 50, a.bottom() + 20);
        }
    }
    return n % 2 == 0 ? left : right;
}

} // namespace placement
