// Feeds arbitrary UTF-16 (lone surrogates, marks without a letter, long lines included) to the board search: the
// input up to its first line break is the query, the rest a widget's title and text fields. Besides crashes and
// sanitizer reports it checks that every position handed back lies inside the text it points into, since the
// marks are drawn and the match selected in a note from them.
#include "search/board_search.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkMarks(const QString& text, const boardsearch::Marks& marks)
{
    for (const boardsearch::Mark& m : marks)
        require(m.start >= 0 && m.length > 0 && m.start + m.length <= text.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    const qsizetype cut = input.indexOf(u'\n');
    const QString query = cut < 0 ? input : input.left(cut);
    const QString rest = cut < 0 ? QString() : input.mid(cut + 1);

    const boardsearch::FoldedText folded = boardsearch::foldMapped(rest);
    for (int i = 0; i < folded.text.size(); ++i) {
        require(folded.rawStart(i) >= 0 && folded.rawStart(i) < folded.rawEnd(i) && folded.rawEnd(i) <= rest.size());
        require(i == 0 || folded.rawStart(i) >= folded.rawStart(i - 1));
    }

    // Fields split at a form feed, the first one the title.
    SearchTexts texts;
    for (const QString& part : rest.split(u'\f'))
        texts.append(texts.isEmpty() ? SearchText::title(part) : SearchText{QStringLiteral("text"), part});
    static const int key = 0;
    BoardSearch search;
    search.setEntries({{&key, texts}});
    for (const SearchResult& r : search.find(query)) {
        checkMarks(r.title, r.titleMarks);
        checkMarks(r.line, r.lineMarks);
        require(r.field < texts.size());
        if (r.matchStart >= 0) {
            require(r.field >= 0);
            require(r.matchLength > 0 && r.matchStart + r.matchLength <= texts.at(r.field).text.size());
        }
    }
    return 0;
}
