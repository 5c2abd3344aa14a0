#include "layout/placement.h"

#include <QRegion>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <vector>

namespace placement {

namespace {
enum class Side { Left, Right, Above, Below };

// Above this many widgets the spots are tried on a grid rather than beside every widget's edges.
constexpr int kEdgeCandidatesUpTo = 24;
constexpr int kGridStep = 20;

// The sides of the work area in the order the template prefers them for the widget `order`.
std::array<Side, 4> sideOrder(const QString& key, int order)
{
    if (key == QLatin1String("top"))
        return {Side::Above, Side::Left, Side::Right, Side::Below};
    if (key == QLatin1String("bottom"))
        return {Side::Below, Side::Above, Side::Left, Side::Right};
    if (key == QLatin1String("center")) {
        std::array<Side, 4> sides = {Side::Left, Side::Right, Side::Above, Side::Below};
        std::rotate(sides.begin(), sides.begin() + order % 4, sides.end());
        return sides;
    }
    if (order % 2 == 0)
        return {Side::Left, Side::Right, Side::Above, Side::Below};
    return {Side::Right, Side::Left, Side::Above, Side::Below};
}

qint64 areaOf(const QRect& r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

qint64 overlap(const QRect& a, const QRect& b)
{
    return areaOf(a & b);
}

QRect titleRowOf(const QRect& r)
{
    return QRect(r.left(), r.top(), r.width(), std::min(r.height(), kTitleRow));
}

// How much the template wants a widget at `r`: lower is better. The side of the work area that the widget's
// centre lies beyond (over the area, the template's first side) counts first, by the template's order; then how
// far the widget lies from the line kAreaGap off that edge; then how far along that side from its first spot.
qint64 preference(const QRect& r, const QRect& a, const QRect& layout, const QString& key,
                  const std::array<Side, 4>& sides)
{
    const bool rows = key == QLatin1String("top") || key == QLatin1String("bottom");
    const QPoint c = r.center();
    auto member = [&](Side s) {
        switch (s) {
        case Side::Left:
            return c.x() < a.left();
        case Side::Right:
            return c.x() > a.right();
        case Side::Above:
            return c.y() < a.top();
        case Side::Below:
            return c.y() > a.bottom();
        }
        return false;
    };
    bool any = false;
    for (Side s : sides)
        any = any || member(s);
    qint64 best = std::numeric_limits<qint64>::max();
    for (int rank = 0; rank < 4; ++rank) {
        const Side s = sides[rank];
        // Over the area, a widget counts against the template's first side: it keeps as near that as it can.
        if (any ? !member(s) : rank != 0)
            continue;
        int outward = 0;
        int along = 0;
        switch (s) {
        case Side::Left:
            outward = a.left() - kAreaGap - (r.left() + r.width());
            along = r.top() - (a.top() + 50);
            break;
        case Side::Right:
            outward = r.left() - (a.right() + kAreaGap);
            along = r.top() - (a.top() + 50);
            break;
        case Side::Above:
            outward = a.top() - kAreaGap - (r.top() + r.height());
            along = r.left() - (rows ? layout.left() + kRowStart : a.left() + 50);
            break;
        case Side::Below:
            outward = r.top() - (a.bottom() + kAreaGap);
            along = r.left() - (rows ? layout.left() + kRowStart : a.left() + 50);
            break;
        }
        // Along a side the flow runs down or to the right; a step back costs a little more than one forward.
        const qint64 alongCost = along >= 0 ? 2LL * along : -2LL * along + 1;
        best = std::min(best, rank * 1'000'000'000LL + std::abs(outward) * 100'000LL + alongCost);
    }
    return best;
}

// `value` pulled into [low, high]; `low` when the range is empty (a widget larger than the layout area).
int pulledInto(int value, int low, int high)
{
    return high < low ? low : std::clamp(value, low, high);
}

void addEdges(QVector<int>& xs, QVector<int>& ys, const QRect& r, const QSize& size, int gap)
{
    xs << r.left() - gap - size.width() << r.right() + 1 + gap << r.left() << r.right() + 1 - size.width();
    ys << r.top() - gap - size.height() << r.bottom() + 1 + gap << r.top() << r.bottom() + 1 - size.height();
}

// Every top-left corner worth trying: beside the layout area's edges, the work area's edges and its sides' first
// spots, and beside every widget's edges (on a crowded board, a grid instead), each pulled into the layout area.
QVector<QPoint> candidates(const QSize& size, const QVector<QRect>& stack, int index, const QRect& a,
                           const QRect& layout)
{
    const int w = size.width();
    const int h = size.height();
    QVector<int> xs = {layout.left() + kEdgeMargin, layout.left() + kRowStart, a.left() + 50, a.left() + kAreaGap};
    QVector<int> ys = {layout.top() + kEdgeMargin, layout.top() + kRowStart, a.top() + 50, a.top() + kAreaGap};
    xs << layout.right() + 1 - kRowStart - w << a.right() + kAreaGap << a.left() - kAreaGap - w << a.left()
       << a.right() + 1 - w;
    ys << layout.bottom() + 1 - kRowStart - h << a.bottom() + kAreaGap << a.top() - kAreaGap - h << a.top()
       << a.bottom() + 1 - h;
    if (stack.size() <= kEdgeCandidatesUpTo) {
        for (int i = 0; i < stack.size(); ++i) {
            if (i == index)
                continue;
            addEdges(xs, ys, stack[i], size, kGap);
            // One title row down and a step right of another widget: a cascade that leaves its title readable.
            xs << stack[i].left() + 30;
            ys << stack[i].top() + kTitleRow + 2;
        }
    } else {
        for (int x = layout.left(); x <= layout.right(); x += kGridStep)
            xs << x;
        for (int y = layout.top(); y <= layout.bottom(); y += kGridStep)
            ys << y;
    }
    const int minX = layout.left() + kEdgeMargin;
    const int maxX = layout.right() + 1 - kEdgeMargin - w;
    const int minY = layout.top() + kEdgeMargin;
    const int maxY = layout.bottom() + 1 - kEdgeMargin - h;
    for (int& x : xs)
        x = pulledInto(x, minX, maxX);
    for (int& y : ys)
        y = pulledInto(y, minY, maxY);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    QVector<QPoint> points;
    points.reserve(xs.size() * ys.size());
    for (int y : ys) {
        for (int x : xs)
            points.append(QPoint(x, y));
    }
    return points;
}

struct Score {
    Fit fit = Fit::Crowded;
    // Mostly visible, but lying on another widget (whose covered part may hold its buttons) rather than only a
    // little over the work area.
    bool touches = false;
    int titles = 0;
    int worst = 0; // permille of the most covered widget the spot touches
    qint64 preference = 0;

    bool operator<(const Score& o) const
    {
        if (fit != o.fit)
            return fit < o.fit;
        if (touches != o.touches)
            return !touches;
        if (titles != o.titles)
            return titles < o.titles;
        if (worst != o.worst)
            return worst < o.worst;
        return preference < o.preference;
    }
};

// The widgets of a stack filed by the squares of a coarse grid they reach, so that the widgets a rectangle meets are
// found among its neighbours instead of among the whole stack: on a crowded board every spot tried is judged
// against every widget, and a script that adds thousands of notes adds each against all those before it.
class StackIndex {
public:
    static constexpr int kCell = 160;

    StackIndex(const QVector<QRect>& stack, int skip)
        : stack_(stack)
        , seen_(stack.size(), 0)
    {
        for (int i = 0; i < stack.size(); ++i) {
            if (i != skip && !stack[i].isEmpty())
                forCells(stack[i], [&](qint64 cell) { cells_[cell].push_back(i); });
        }
    }

    // Calls `f(j)` once for every widget of the stack that intersects `r`, in no particular order. The widgets are
    // all found before the first call, so `f` may ask the index again.
    template <typename F> void forEachMeeting(const QRect& r, F&& f)
    {
        if (r.isEmpty())
            return;
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        std::vector<int> met;
        forCells(r, [&](qint64 cell) {
            const auto found = cells_.find(cell);
            if (found == cells_.end())
                return;
            for (int j : found->second) {
                if (seen_[j] == stamp_)
                    continue;
                seen_[j] = stamp_;
                if (stack_[j].intersects(r))
                    met.push_back(j);
            }
        });
        for (int j : met)
            f(j);
    }

    bool meetsAny(const QRect& r)
    {
        bool any = false;
        forEachMeeting(r, [&any](int) { any = true; });
        return any;
    }

private:
    static qint64 cellOf(int v) { return v >= 0 ? v / kCell : -((qint64(-v) + kCell - 1) / kCell); }

    // The cells `r` reaches. A widget far off the screen (a board file written elsewhere) reaches many: those past
    // the screen are filed under one cell per row and column, so that none is filed under more than a few hundred.
    template <typename F> static void forCells(const QRect& r, F&& f)
    {
        const qint64 x0 = std::max<qint64>(cellOf(r.left()), -kFar);
        const qint64 x1 = std::min<qint64>(cellOf(r.right()), kFar);
        const qint64 y0 = std::max<qint64>(cellOf(r.top()), -kFar);
        const qint64 y1 = std::min<qint64>(cellOf(r.bottom()), kFar);
        for (qint64 cy = y0; cy <= y1; ++cy) {
            for (qint64 cx = x0; cx <= x1; ++cx)
                f((cy << 32) ^ (cx & 0xffffffff));
        }
    }

    // Cells this far out stand for everything beyond them.
    static constexpr qint64 kFar = 64;

    const QVector<QRect>& stack_;
    std::unordered_map<qint64, std::vector<int>> cells_;
    std::vector<unsigned> seen_;
    unsigned stamp_ = 0;
};

// What already covers each widget, counted generously: the work area and every widget above it, their own
// overlaps counted twice. Worked out on first use for each widget.
class Coverage {
public:
    // `widgets` indexes `stack` without the widget being placed.
    Coverage(const QVector<QRect>& stack, const QRect& area, StackIndex& widgets)
        : stack_(stack)
        , area_(area)
        , widgets_(widgets)
        , cached_(stack.size(), -1)
    {
    }

    qint64 of(int j)
    {
        if (cached_[j] < 0) {
            qint64 sum = overlap(stack_[j], area_);
            widgets_.forEachMeeting(stack_[j], [&](int k) {
                if (k > j)
                    sum += overlap(stack_[j], stack_[k]);
            });
            cached_[j] = std::min(sum, areaOf(stack_[j]));
        }
        return cached_[j];
    }

private:
    const QVector<QRect>& stack_;
    QRect area_;
    StackIndex& widgets_;
    QVector<qint64> cached_;
};

// The Fit of `r` and, for a widget it lies over, how much it hides. Widgets at positions below `index` lie under
// `r`, the others over it.
Score judge(const QRect& r, const QVector<QRect>& stack, int index, const QRect& a, StackIndex& widgets,
            Coverage& coverage)
{
    Score score;
    const qint64 size = std::max<qint64>(1, areaOf(r));
    qint64 own = overlap(r, a);
    bool touches = false;
    int titles = 0;
    int worst = 0;
    const QRect ownTitle = titleRowOf(r);
    // Each widget the spot meets (the index leaves out the widget itself, at `index`).
    widgets.forEachMeeting(r, [&](int j) {
        touches = true;
        if (j > index) {
            own += overlap(r, stack[j]);
            titles += stack[j].intersects(ownTitle) ? 1 : 0;
        } else {
            const qint64 theirs = std::max<qint64>(1, areaOf(stack[j]));
            const qint64 after = std::min(theirs, coverage.of(j) + overlap(stack[j], r));
            worst = std::max(worst, int(after * 1000 / theirs));
            titles += r.intersects(titleRowOf(stack[j])) ? 1 : 0;
        }
    });
    worst = std::max(worst, int(std::min(own, size) * 1000 / size));
    if (!touches && own == 0)
        score.fit = Fit::Free;
    else if (titles == 0 && worst <= int(kMostlyVisible * 1000))
        score.fit = Fit::MostlyVisible;
    else if (!touches)
        score.fit = Fit::OverArea;
    else
        score.fit = Fit::Crowded;
    if (score.fit == Fit::MostlyVisible && touches) {
        // Lying on another widget at all, then how much of one, in steps of a twentieth: a spot that hides less
        // of a widget (and so fewer of its controls) wins over one a little nearer the template's first spot.
        score.touches = true;
        score.worst = worst / 50;
    }
    if (score.fit == Fit::Crowded) {
        score.titles = titles;
        score.worst = worst;
    }
    return score;
}
} // namespace

Spot bestSpot(const QSize& size, const QVector<QRect>& stack, int index, const QRect& area, const QRect& layout,
              const QString& templateKey, int order)
{
    const QString key = templateKey.toLower();
    const std::array<Side, 4> sides = sideOrder(key, std::max(0, order));
    index = std::clamp(index, 0, int(stack.size()));
    // The widget itself takes position `index`; the others keep theirs around it.
    QVector<QRect> others = stack;
    others.insert(index, QRect());
    const QVector<QPoint> points = candidates(size, others, index, area, layout);

    // A free spot, when there is one, is the one the template prefers most.
    QVector<QPair<qint64, QPoint>> ranked;
    ranked.reserve(points.size());
    for (const QPoint& p : points)
        ranked.append({preference(QRect(p, size), area, layout, key, sides), p});
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    StackIndex widgets(others, index);
    for (const auto& [pref, p] : ranked) {
        const QRect r(p, size);
        if (layout.contains(r) && !r.intersects(area) && !widgets.meetsAny(r))
            return {p, Fit::Free};
    }

    Coverage coverage(others, area, widgets);
    Spot best;
    Score bestScore;
    bool found = false;
    for (const auto& [pref, p] : ranked) {
        Score score = judge(QRect(p, size), others, index, area, widgets, coverage);
        score.preference = pref;
        if (!found || score < bestScore) {
            found = true;
            bestScore = score;
            best = {p, score.fit};
        }
    }
    if (!found)
        best = {layout.topLeft() + QPoint(kEdgeMargin, kEdgeMargin), Fit::Crowded};
    return best;
}

QPoint freeSpot(const QSize& size, const QRect& area, const QRect& layout, const QVector<QRect>& occupied,
                const QString& templateKey)
{
    // A new widget's spot is asked twice in a row with the same question: to choose where it is made, and to check
    // it once it is shown. The last answer is kept: on a crowded board each costs a judgement of every spot tried
    // against the widgets around it, and a script may add thousands of notes.
    struct Asked {
        QSize size;
        QRect area;
        QRect layout;
        QVector<QRect> occupied;
        QString templateKey;
        QPoint spot;
    };
    thread_local std::optional<Asked> last;
    if (last && last->size == size && last->area == area && last->layout == layout &&
        last->templateKey == templateKey && last->occupied == occupied)
        return last->spot;
    const QPoint spot =
        bestSpot(size, occupied, int(occupied.size()), area, layout, templateKey, int(occupied.size())).pos;
    last = Asked{size, area, layout, occupied, templateKey, spot};
    return spot;
}

namespace {
// The widgets of `sizes` placed one at a time in the order `sequence`, each on top of those placed before it
// (over `below`, under `above`) and with its own index as its order for the sides.
Flow flowInSequence(const QVector<QSize>& sizes, const QVector<QRect>& below, const QVector<QRect>& above,
                    const QRect& area, const QRect& layout, const QString& key, const QVector<int>& sequence)
{
    Flow result;
    result.rects.resize(sizes.size());
    result.stacking = sequence;
    QVector<QRect> stack = below + above;
    int index = int(below.size());
    for (int i : sequence) {
        const QRect r(bestSpot(sizes[i], stack, index, area, layout, key, i).pos, sizes[i]);
        result.rects[i] = r;
        stack.insert(index++, r);
    }
    return result;
}

// How far a layout falls short, worst first: title rows hidden (a widget the user cannot reach), widgets more
// than a third under other widgets (whose controls may be hidden), widgets more than a third under the work area
// or other widgets, and the covered share of all of them.
struct Shortfall {
    int titles = 0;
    int buried = 0;
    int hidden = 0;
    double covered = 0.0;

    bool operator<(const Shortfall& o) const
    {
        if (titles != o.titles)
            return titles < o.titles;
        if (buried != o.buried)
            return buried < o.buried;
        if (hidden != o.hidden)
            return hidden < o.hidden;
        return covered < o.covered - 1e-9;
    }
};

Shortfall shortfallOf(const Flow& flow, const QVector<QRect>& below, const QVector<QRect>& above, const QRect& area)
{
    QVector<QRect> stack = below;
    for (int i : flow.stacking)
        stack.append(flow.rects[i]);
    stack += above;
    Shortfall s;
    for (int i = 0; i < stack.size(); ++i) {
        const double covered = coveredFraction(stack, i, area);
        s.buried += coveredFraction(stack, i, QRect()) > kMostlyVisible ? 1 : 0;
        s.hidden += covered > kMostlyVisible ? 1 : 0;
        s.titles += titleHidden(stack, i) ? 1 : 0;
        s.covered += covered;
    }
    return s;
}
} // namespace

Flow flow(const QVector<QSize>& sizes, const QVector<QRect>& below, const QVector<QRect>& above, const QRect& area,
          const QRect& layout, const QString& templateKey)
{
    // In the given order first. Where that leaves widgets covered, the largest (then the tallest, the widest, the
    // smallest) first as well, each still on its own side: the small ones then fit into the room the large ones
    // leave, and, stacked over them, cover at most their bodies.
    QVector<int> sequence(sizes.size());
    std::iota(sequence.begin(), sequence.end(), 0);
    Flow best = flowInSequence(sizes, below, above, area, layout, templateKey, sequence);
    Shortfall bestShortfall = shortfallOf(best, below, above, area);
    // A board of many widgets is laid out once: each pass places every widget against all the others.
    if ((bestShortfall.hidden == 0 && bestShortfall.titles == 0) || sizes.size() > kEdgeCandidatesUpTo)
        return best;
    using Measure = qint64 (*)(const QSize&);
    // Larger first for each measure; the last puts the smallest first, which fills a narrow strip beside the area
    // with as many widgets as it holds.
    const Measure measures[] = {[](const QSize& s) { return qint64(s.width()) * s.height(); },
                                [](const QSize& s) { return qint64(s.height()); },
                                [](const QSize& s) { return qint64(s.width()); },
                                [](const QSize& s) { return -qint64(s.width()) * s.height(); }};
    for (Measure measure : measures) {
        std::iota(sequence.begin(), sequence.end(), 0);
        std::stable_sort(sequence.begin(), sequence.end(),
                         [&sizes, measure](int l, int r) { return measure(sizes[l]) > measure(sizes[r]); });
        const Flow tried = flowInSequence(sizes, below, above, area, layout, templateKey, sequence);
        const Shortfall shortfall = shortfallOf(tried, below, above, area);
        if (shortfall < bestShortfall) {
            best = tried;
            bestShortfall = shortfall;
        }
    }
    // The widgets keep their stacking (the board's list order) wherever that hides no more of them.
    Flow listOrder = best;
    std::iota(listOrder.stacking.begin(), listOrder.stacking.end(), 0);
    const Shortfall kept = shortfallOf(listOrder, below, above, area);
    if (kept.titles <= bestShortfall.titles && kept.buried <= bestShortfall.buried &&
        kept.hidden <= bestShortfall.hidden)
        return listOrder;
    return best;
}

QVector<QPoint> exampleSpots(const QVector<QPoint>& wanted, const QSize& size, const QRect& area, const QRect& layout,
                             const QString& templateKey)
{
    bool onArea = false;
    for (const QPoint& p : wanted)
        onArea = onArea || QRect(p, size).intersects(area);
    const int raised = area.top() - kAreaGap - size.height();
    const bool raise = onArea && raised >= layout.top() + kEdgeMargin;
    QVector<QRect> placed;
    QVector<QPoint> spots;
    for (const QPoint& p : wanted) {
        const QRect r(QPoint(p.x(), raise ? std::min(p.y(), raised) : p.y()), size);
        const QPoint spot =
            isFree(r, area, layout, placed) ? r.topLeft() : freeSpot(size, area, layout, placed, templateKey);
        placed.append(QRect(spot, size));
        spots.append(spot);
    }
    return spots;
}

QPoint noticeSpot(const QSize& size, const QRect& subject, bool atBottom, int fromEdge, const QRect& layout,
                  const QRect& area, const QVector<QRect>& widgets)
{
    constexpr int kBeside = 6; // gap between a notice and the widget it speaks of
    constexpr int kSlideStep = 40;
    const int w = size.width();
    const int h = size.height();
    // Starting places, whether each slides along x (along a horizontal edge) or along y, and how far: beside a
    // widget no further than keeps the notice next to it, along the board's edges across the whole board.
    struct Start {
        QPoint at;
        bool horizontal;
        int reach;
    };
    QVector<Start> starts;
    if (!subject.isEmpty()) {
        const int x = subject.left() + (subject.width() - w) / 2;
        const int y = subject.top() + (subject.height() - h) / 2;
        const int acrossWidth = (subject.width() + w) / 2;
        const int acrossHeight = (subject.height() + h) / 2;
        starts = {{QPoint(x, subject.bottom() + 1 + kBeside), true, acrossWidth},
                  {QPoint(x, subject.top() - kBeside - h), true, acrossWidth},
                  {QPoint(subject.right() + 1 + kBeside, y), false, acrossHeight},
                  {QPoint(subject.left() - kBeside - w, y), false, acrossHeight}};
    } else {
        const int x = layout.left() + (layout.width() - w) / 2;
        const QPoint bottom(x, layout.bottom() + 1 - fromEdge - h);
        const QPoint top(x, layout.top() + fromEdge);
        const int areaX = area.left() + (area.width() - w) / 2;
        const int across = layout.width();
        starts = {{atBottom ? bottom : top, true, across},
                  {atBottom ? top : bottom, true, across},
                  {QPoint(areaX, area.bottom() + 1 - kAreaGap - h), true, area.width()},
                  {QPoint(areaX, area.top() + kAreaGap), true, area.width()}};
    }
    const int minX = layout.left() + kEdgeMargin;
    const int maxX = layout.right() + 1 - kEdgeMargin - w;
    const int minY = layout.top() + kEdgeMargin;
    const int maxY = layout.bottom() + 1 - kEdgeMargin - h;
    std::optional<QPoint> firstOffWidgets;
    QPoint leastCovering;
    // Title rows covered, then pixels covered.
    QPair<int, qint64> leastCovered(std::numeric_limits<int>::max(), 0);
    for (const Start& start : starts) {
        for (int step = 0; (step + 1) / 2 * kSlideStep <= start.reach; ++step) {
            const int offset = (step % 2 == 1 ? 1 : -1) * ((step + 1) / 2) * kSlideStep;
            const QPoint moved = start.at + (start.horizontal ? QPoint(offset, 0) : QPoint(0, offset));
            const QRect r(QPoint(pulledInto(moved.x(), minX, maxX), pulledInto(moved.y(), minY, maxY)), size);
            if (r.intersects(subject))
                continue;
            qint64 covered = 0;
            int titles = 0;
            for (const QRect& other : widgets) {
                covered += overlap(r, other);
                titles += r.intersects(titleRowOf(other)) ? 1 : 0;
            }
            // Beside a widget, being near it counts for more than keeping off the work area.
            if (covered == 0 && (!subject.isEmpty() || !r.intersects(area)))
                return r.topLeft();
            if (covered == 0 && !firstOffWidgets)
                firstOffWidgets = r.topLeft();
            if (qMakePair(titles, covered) < leastCovered) {
                leastCovered = qMakePair(titles, covered);
                leastCovering = r.topLeft();
            }
        }
    }
    if (firstOffWidgets)
        return *firstOffWidgets;
    if (leastCovered.first != std::numeric_limits<int>::max())
        return leastCovering;
    return starts.first().at;
}

bool isFree(const QRect& rect, const QRect& area, const QRect& layout, const QVector<QRect>& occupied)
{
    if (!layout.contains(rect) || rect.intersects(area))
        return false;
    return std::none_of(occupied.cbegin(), occupied.cend(), [&rect](const QRect& r) { return r.intersects(rect); });
}

double coveredFraction(const QVector<QRect>& stack, int i, const QRect& area)
{
    const QRect self = stack.at(i);
    if (self.isEmpty())
        return 0.0;
    QRegion covered(self & area);
    for (int k = i + 1; k < stack.size(); ++k)
        covered += self & stack[k];
    qint64 sum = 0;
    for (const QRect& r : covered)
        sum += areaOf(r);
    return double(sum) / double(areaOf(self));
}

bool titleHidden(const QVector<QRect>& stack, int i)
{
    const QRect title = titleRowOf(stack.at(i));
    for (int k = i + 1; k < stack.size(); ++k) {
        if (stack[k].intersects(title))
            return true;
    }
    return false;
}

} // namespace placement
