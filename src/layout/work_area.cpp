#include "layout/work_area.h"

#include <QStringList>

#include <cstdlib>

namespace workarea {

QRect centred(const QSize& available, double fraction)
{
    const int w = static_cast<int>(available.width() * fraction);
    const int h = static_cast<int>(available.height() * fraction);
    return QRect((available.width() - w) / 2, (available.height() - h) / 2, w, h);
}

QRect centred(const QRect& available, double fraction)
{
    return centred(available.size(), fraction).translated(available.topLeft());
}

QString edgeAt(const QRect& a, const QPoint& p, int zone)
{
    const bool inRows = a.top() <= p.y() && p.y() <= a.bottom();
    const bool inColumns = a.left() <= p.x() && p.x() <= a.right();
    if (std::abs(p.x() - a.left()) <= zone && inRows)
        return QStringLiteral("izq");
    if (std::abs(p.x() - a.right()) <= zone && inRows)
        return QStringLiteral("der");
    if (std::abs(p.y() - a.top()) <= zone && inColumns)
        return QStringLiteral("arr");
    if (std::abs(p.y() - a.bottom()) <= zone && inColumns)
        return QStringLiteral("aba");
    return QString();
}

QString cornerAt(const QRect& a, const QPoint& p, int reach)
{
    const struct {
        const char* name;
        QPoint corner;
    } corners[] = {
        {"izq-arr", a.topLeft()}, {"der-arr", a.topRight()}, {"izq-aba", a.bottomLeft()}, {"der-aba", a.bottomRight()}};
    for (const auto& c : corners) {
        if ((p - c.corner).manhattanLength() <= reach)
            return QString::fromLatin1(c.name);
    }
    return QString();
}

QRect resized(const QRect& area, const QString& direction, const QPoint& pos, const QSize& available)
{
    QRect r = area;
    const QStringList parts = direction.split(QLatin1Char('-'));
    for (const QString& part : parts) {
        if (part == QLatin1String("izq"))
            r.setLeft(pos.x());
        else if (part == QLatin1String("der"))
            r.setRight(pos.x());
        else if (part == QLatin1String("arr"))
            r.setTop(pos.y());
        else if (part == QLatin1String("aba"))
            r.setBottom(pos.y());
    }
    // Python-style floor division keeps the centre exact for odd and negative sums.
    auto floorDiv2 = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    r.translate(available.width() / 2 - floorDiv2(r.left() + r.right()),
                available.height() / 2 - floorDiv2(r.top() + r.bottom()));
    return r.normalized();
}

} // namespace workarea

namespace workarea {

QRect resized(const QRect& area, const QString& direction, const QPoint& pos, const QRect& layout)
{
    const QRect r = resized(area.translated(-layout.topLeft()), direction, pos - layout.topLeft(), layout.size())
                        .translated(layout.topLeft());
    return r & layout;
}

} // namespace workarea
