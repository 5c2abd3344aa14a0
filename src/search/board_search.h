#pragma once

#include "search/search_text.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <unordered_map>

namespace boardsearch {

// Text prepared for matching: canonically decomposed (NFD), combining marks dropped, case folded; so "Café",
// "CAFE" and "café" all read "cafe". Every folded character remembers the span of the original text it came
// from, so a match found in the folded text can be marked in the original.
struct FoldedText {
    QString text;
    // Original span of each folded character; both empty while the folding kept every position (the usual case).
    QVector<int> starts;
    QVector<int> ends;

    int rawStart(int i) const { return starts.isEmpty() ? i : starts.at(i); }
    int rawEnd(int i) const { return ends.isEmpty() ? i + 1 : ends.at(i); }
};

FoldedText foldMapped(QStringView raw);
// The folded text alone.
QString fold(QStringView raw);
// The distinct folded words of a query, in their order; empty for a blank query.
QStringList queryWords(QStringView query);

// A marked part of a shown text.
struct Mark {
    int start = 0;
    int length = 0;
    bool operator==(const Mark& other) const { return start == other.start && length == other.length; }
};
using Marks = QVector<Mark>;

} // namespace boardsearch

// One widget found: its title and the line worth showing, with the query's words marked in both.
struct SearchResult {
    // Index of the widget in the searched entries.
    int entry = -1;
    // 0: every word of the query is in the title; 1: some are; 2: none (and every row of the plain list).
    int rank = 2;
    QString title;
    boardsearch::Marks titleMarks;
    // The field the line comes from (an index into the widget's texts), or -1 when there is no line.
    int field = -1;
    QString label;
    // One line of the field's text, trimmed, and cut around the match (with "…") when it is long.
    QString line;
    boardsearch::Marks lineMarks;
    // The first marked match of the line in the field's whole text, to select it there; -1 when none.
    int matchStart = -1;
    int matchLength = 0;
    // Whether the marks and the line are filled in (see BoardSearch::describe).
    bool described = false;
};

// Searches the texts of the board's widgets. The widgets' texts are handed in before each search; a text
// that has not changed since the previous hand-in keeps its folded form, so each keystroke costs a scan of
// prepared text, not a new folding.
class BoardSearch {
public:
    struct Entry {
        // Identifies the widget from one hand-in to the next.
        const void* key = nullptr;
        SearchTexts texts;
    };

    // Longest shown line, in characters, before it is cut around the match.
    static constexpr int kMaxLine = 100;
    // How much of a cut line is kept before the match.
    static constexpr int kLead = 30;

    // The widgets to search, in board order.
    void setEntries(const QVector<Entry>& entries);
    int size() const { return static_cast<int>(order_.size()); }
    // How many texts the last setEntries() had to fold (the others were unchanged).
    int lastFolded() const { return lastFolded_; }

    enum class Detail {
        Lines,   // every result with its marks and line
        Ranking, // only which widgets and in what order; describe() adds the rest to the results shown
    };

    // The widgets holding every word of the query, title matches first, otherwise in board order. A blank
    // query lists every widget with the first line of its text.
    QVector<SearchResult> find(QStringView query, Detail detail = Detail::Lines) const;
    // Fills in the marks and the line of a result of the last find() with the query's words (queryWords());
    // a list that shows a few rows at a time needs them for those rows only.
    void describe(SearchResult& result, const QStringList& words) const;

private:
    struct Field {
        SearchText source;
        boardsearch::FoldedText folded;
    };
    struct Prepared {
        QVector<Field> fields;
        int title = -1;
        // The hand-in that last saw the widget.
        quint64 generation = 0;
    };
    struct Occurrence {
        int field = -1;
        int position = -1;
    };

    SearchResult listed(int entry, const Prepared& prepared) const;
    // Whether every word is in the widget, and with what rank.
    bool matches(const Prepared& prepared, const QStringList& words, int& rank) const;
    void fillLine(const Prepared& prepared, const QStringList& words, Occurrence at, SearchResult& result) const;

    std::unordered_map<const void*, Prepared> cache_;
    QVector<const Prepared*> order_;
    int lastFolded_ = 0;
    quint64 generation_ = 0;
};
