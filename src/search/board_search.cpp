#include "search/board_search.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace boardsearch {

namespace {

bool isDroppedMark(char32_t cp)
{
    const QChar::Category category = QChar::category(cp);
    // Accents and other non-spacing marks, enclosing marks (a keycap) and variation selectors are all
    // Mn or Me; spacing marks are letters' vowel signs in some scripts and stay.
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

void appendCodePoint(QString& out, char32_t cp)
{
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(static_cast<char16_t>(cp)));
    }
}

// The folding of one code point: its canonical decomposition without marks, case folded.
QString foldCodePoint(char32_t cp)
{
    QString out;
    if (QChar::decompositionTag(cp) != QChar::Canonical) {
        if (!isDroppedMark(cp))
            appendCodePoint(out, QChar::toCaseFolded(cp));
        return out;
    }
    const QString decomposed = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_D);
    for (const uint part : decomposed.toUcs4()) {
        if (!isDroppedMark(part))
            appendCodePoint(out, QChar::toCaseFolded(static_cast<char32_t>(part)));
    }
    return out;
}

// Latin letters with accents are most of what text outside ASCII holds here; their foldings are worked out once.
constexpr char32_t kTableEnd = 0x0250;
const QString& foldLatin(char32_t cp)
{
    static const std::array<QString, kTableEnd> table = [] {
        std::array<QString, kTableEnd> t;
        for (char32_t c = 0x80; c < kTableEnd; ++c)
            t[c] = foldCodePoint(c);
        return t;
    }();
    return table[cp];
}

} // namespace

FoldedText foldMapped(QStringView raw)
{
    FoldedText out;
    out.text.reserve(raw.size());
    bool identity = true;
    // Called at the first character whose folding is not one for one: the spans so far are the identity.
    auto leaveIdentity = [&] {
        if (!identity)
            return;
        identity = false;
        const int n = static_cast<int>(out.text.size());
        out.starts.reserve(raw.size());
        out.ends.reserve(raw.size());
        for (int i = 0; i < n; ++i) {
            out.starts.append(i);
            out.ends.append(i + 1);
        }
    };
    const int size = static_cast<int>(raw.size());
    for (int i = 0; i < size;) {
        const char16_t unit = raw[i].unicode();
        if (unit < 0x80) {
            out.text.append(QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit));
            if (!identity) {
                out.starts.append(i);
                out.ends.append(i + 1);
            }
            ++i;
            continue;
        }
        char32_t cp = unit;
        int length = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && raw[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(unit, raw[i + 1].unicode());
            length = 2;
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate is kept as it is.
            out.text.append(QChar(unit));
            if (!identity) {
                out.starts.append(i);
                out.ends.append(i + 1);
            }
            ++i;
            continue;
        }
        const QString piece = cp < kTableEnd ? foldLatin(cp) : foldCodePoint(cp);
        if (piece.size() == 1 && length == 1) {
            out.text.append(piece.at(0));
            if (!identity) {
                out.starts.append(i);
                out.ends.append(i + 1);
            }
        } else if (piece.isEmpty()) {
            // A mark on its own belongs to the character before it: marking that character takes the mark too.
            leaveIdentity();
            if (!out.ends.isEmpty() && out.ends.last() == i)
                out.ends.last() = i + length;
        } else {
            leaveIdentity();
            for (const QChar c : piece) {
                out.text.append(c);
                out.starts.append(i);
                out.ends.append(i + length);
            }
        }
        i += length;
    }
    if (!identity && out.text.size() == raw.size()) {
        // A text that lost one position and gained another may still map one for one.
        bool same = true;
        for (int i = 0; same && i < out.starts.size(); ++i)
            same = out.starts.at(i) == i && out.ends.at(i) == i + 1;
        if (same) {
            out.starts.clear();
            out.ends.clear();
        }
    }
    return out;
}

QString fold(QStringView raw)
{
    return foldMapped(raw).text;
}

QStringList queryWords(QStringView query)
{
    QStringList words;
    const QString folded = fold(query);
    int start = -1;
    const int size = static_cast<int>(folded.size());
    for (int i = 0; i <= size; ++i) {
        const bool space = i == size || folded.at(i).isSpace();
        if (!space && start < 0) {
            start = i;
        } else if (space && start >= 0) {
            const QString word = folded.mid(start, i - start);
            if (!words.contains(word))
                words.append(word);
            start = -1;
        }
    }
    return words;
}

} // namespace boardsearch

using boardsearch::FoldedText;
using boardsearch::Mark;
using boardsearch::Marks;

namespace {

int lineStartBefore(QStringView text, int position)
{
    return position == 0 ? 0 : static_cast<int>(text.lastIndexOf(u'\n', position - 1)) + 1;
}

int lineEndAfter(QStringView text, int position)
{
    const auto end = text.indexOf(u'\n', position);
    return end < 0 ? static_cast<int>(text.size()) : static_cast<int>(end);
}

// Every occurrence of the words inside [from, to) of the folded text, as spans of the original text, sorted
// and merged where they overlap.
Marks marksIn(const FoldedText& folded, int from, int to, const QStringList& words)
{
    Marks marks;
    const QStringView view = QStringView(folded.text).first(to);
    for (const QString& word : words) {
        for (auto at = view.indexOf(word, from); at >= 0; at = view.indexOf(word, at + 1)) {
            const int a = static_cast<int>(at);
            const int start = folded.rawStart(a);
            marks.append({start, folded.rawEnd(a + static_cast<int>(word.size()) - 1) - start});
        }
    }
    std::sort(marks.begin(), marks.end(), [](const Mark& x, const Mark& y) { return x.start < y.start; });
    Marks merged;
    for (const Mark& m : marks) {
        if (!merged.isEmpty() && m.start <= merged.last().start + merged.last().length) {
            Mark& last = merged.last();
            last.length = std::max(last.start + last.length, m.start + m.length) - last.start;
        } else {
            merged.append(m);
        }
    }
    return merged;
}

// The part of `raw` in [from, to) worth showing: trimmed, and when longer than kMaxLine cut to a window that
// starts a little before `focus` (with "…" where text was cut). `marks` (in raw positions) become positions
// in the shown text; parts cut away are dropped.
QString shownLine(QStringView raw, int from, int to, int focus, Marks& marks)
{
    while (from < to && raw.at(from).isSpace())
        ++from;
    while (to > from && raw.at(to - 1).isSpace())
        --to;
    int begin = from;
    int end = to;
    if (to - from > BoardSearch::kMaxLine) {
        begin = std::max(from, focus - BoardSearch::kLead);
        // Start at a word when one begins shortly after the cut.
        if (begin > from) {
            for (int i = begin; i < std::min(focus, begin + 12); ++i) {
                if (raw.at(i).isSpace()) {
                    begin = i + 1;
                    break;
                }
            }
        }
        end = std::min(to, begin + BoardSearch::kMaxLine);
        begin = std::max(from, std::min(begin, end - BoardSearch::kMaxLine));
        // Never split a surrogate pair.
        if (begin > from && raw.at(begin).isLowSurrogate())
            ++begin;
        if (end < to && raw.at(end).isLowSurrogate())
            ++end;
    }
    const QString prefix = begin > from ? QStringLiteral("…") : QString();
    const QString suffix = end < to ? QStringLiteral("…") : QString();
    const int shift = static_cast<int>(prefix.size()) - begin;
    Marks shown;
    for (const Mark& m : std::as_const(marks)) {
        const int a = std::max(m.start, begin);
        const int b = std::min(m.start + m.length, end);
        if (b > a)
            shown.append({a + shift, b - a});
    }
    marks = shown;
    return prefix + raw.mid(begin, end - begin).toString() + suffix;
}

} // namespace

namespace {
// Whether a text handed in is the one already prepared: the same characters, most often the very same string
// (a widget that keeps its text hands in a shared copy, which needs no comparing).
bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
} // namespace

void BoardSearch::setEntries(const QVector<Entry>& entries)
{
    lastFolded_ = 0;
    ++generation_;
    order_.clear();
    order_.reserve(entries.size());
    for (const Entry& entry : entries) {
        Prepared& prepared = cache_[entry.key];
        // A widget handed in twice is searched once.
        if (prepared.generation == generation_)
            continue;
        prepared.generation = generation_;
        prepared.fields.resize(entry.texts.size());
        prepared.title = -1;
        for (int i = 0; i < entry.texts.size(); ++i) {
            Field& field = prepared.fields[i];
            const SearchText& text = entry.texts.at(i);
            if (!sameText(field.source.text, text.text)) {
                field.folded = boardsearch::foldMapped(text.text);
                ++lastFolded_;
            }
            field.source = text;
            if (prepared.title < 0 && text.isTitle())
                prepared.title = i;
        }
        order_.append(&prepared);
    }
    // Forget the widgets that left the board. The map is node-based: erasing leaves the others' addresses.
    if (cache_.size() > static_cast<std::size_t>(order_.size())) {
        for (auto it = cache_.begin(); it != cache_.end();)
            it = it->second.generation == generation_ ? std::next(it) : cache_.erase(it);
    }
}

SearchResult BoardSearch::listed(int entry, const Prepared& prepared) const
{
    SearchResult result;
    result.entry = entry;
    if (prepared.title >= 0)
        result.title = prepared.fields.at(prepared.title).source.text;
    result.described = true;
    for (int f = 0; f < prepared.fields.size(); ++f) {
        const QString& raw = prepared.fields.at(f).source.text;
        if (f == prepared.title || raw.trimmed().isEmpty())
            continue;
        // The first line that is not blank.
        int from = 0;
        while (from < raw.size()) {
            const int to = lineEndAfter(raw, from);
            if (!QStringView(raw).mid(from, to - from).trimmed().isEmpty()) {
                Marks none;
                result.field = f;
                result.label = prepared.fields.at(f).source.label;
                result.line = shownLine(raw, from, to, from, none);
                return result;
            }
            from = to + 1;
        }
    }
    return result;
}

bool BoardSearch::matches(const Prepared& prepared, const QStringList& words, int& rank) const
{
    const Field* title = prepared.title >= 0 ? &prepared.fields.at(prepared.title) : nullptr;
    int inTitle = 0;
    for (const QString& word : words) {
        if (title && title->folded.text.contains(word)) {
            ++inTitle;
            continue;
        }
        bool found = false;
        for (int f = 0; f < prepared.fields.size() && !found; ++f)
            found = f != prepared.title && prepared.fields.at(f).folded.text.contains(word);
        if (!found)
            return false;
    }
    rank = inTitle == words.size() ? 0 : inTitle > 0 ? 1 : 2;
    return true;
}

void BoardSearch::describe(SearchResult& result, const QStringList& words) const
{
    if (result.described || result.entry < 0 || result.entry >= order_.size())
        return;
    const Prepared& prepared = *order_.at(result.entry);
    const int rank = result.rank;
    result = listed(result.entry, prepared);
    result.rank = rank;
    if (words.isEmpty())
        return;
    if (prepared.title >= 0) {
        const FoldedText& title = prepared.fields.at(prepared.title).folded;
        result.titleMarks = marksIn(title, 0, static_cast<int>(title.text.size()), words);
    }
    // The first occurrence of each word outside the title; the line to show is, of the lines holding one, the
    // one with the most of the words, and the earliest of those.
    Occurrence best;
    int bestCount = 0;
    for (const QString& word : words) {
        Occurrence o;
        for (int f = 0; f < prepared.fields.size() && o.field < 0; ++f) {
            if (f == prepared.title)
                continue;
            const auto at = prepared.fields.at(f).folded.text.indexOf(word);
            if (at >= 0)
                o = {f, static_cast<int>(at)};
        }
        if (o.field < 0)
            continue;
        const QStringView text(prepared.fields.at(o.field).folded.text);
        const int from = lineStartBefore(text, o.position);
        const QStringView line = text.mid(from, lineEndAfter(text, o.position) - from);
        int count = 0;
        for (const QString& w : words)
            count += line.contains(w) ? 1 : 0;
        const bool earlier =
            best.field < 0 || o.field < best.field || (o.field == best.field && o.position < best.position);
        if (count > bestCount || (count == bestCount && earlier)) {
            best = o;
            bestCount = count;
        }
    }
    if (best.field >= 0)
        fillLine(prepared, words, best, result);
}

void BoardSearch::fillLine(const Prepared& prepared, const QStringList& words, Occurrence at,
                           SearchResult& result) const
{
    const Field& field = prepared.fields.at(at.field);
    const FoldedText& folded = field.folded;
    const QString& raw = field.source.text;
    const QStringView text(folded.text);
    const int from = lineStartBefore(text, at.position);
    const int to = lineEndAfter(text, at.position);
    Marks marks = marksIn(folded, from, to, words);
    // Line breaks fold to themselves, so the original line is the one around the match's original position.
    const int rawFocus = folded.rawStart(at.position);
    const int rawFrom = lineStartBefore(raw, rawFocus);
    const int rawTo = lineEndAfter(raw, rawFocus);
    const int focus = marks.isEmpty() ? rawFocus : marks.first().start;
    if (!marks.isEmpty()) {
        result.matchStart = marks.first().start;
        result.matchLength = marks.first().length;
    }
    result.field = at.field;
    result.label = field.source.label;
    result.line = shownLine(raw, rawFrom, rawTo, focus, marks);
    result.lineMarks = marks;
}

QVector<SearchResult> BoardSearch::find(QStringView query, Detail detail) const
{
    const QStringList words = boardsearch::queryWords(query);
    QVector<SearchResult> results;
    results.reserve(order_.size());
    for (int i = 0; i < order_.size(); ++i) {
        const Prepared& prepared = *order_.at(i);
        SearchResult result;
        result.entry = i;
        if (!words.isEmpty() && !matches(prepared, words, result.rank))
            continue;
        if (prepared.title >= 0)
            result.title = prepared.fields.at(prepared.title).source.text;
        results.append(std::move(result));
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const SearchResult& a, const SearchResult& b) { return a.rank < b.rank; });
    if (detail == Detail::Lines) {
        for (SearchResult& r : results)
            describe(r, words);
    }
    return results;
}
