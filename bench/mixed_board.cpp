#include "mixed_board.h"

#include "catalogue/widget_catalogue.h"
#include "persistence/json_file.h"

#include <algorithm>

namespace benchboard {

const QStringList& kinds()
{
    static const QStringList table = {
        QStringLiteral("note"),        QStringLiteral("timer"),    QStringLiteral("calculator"),
        QStringLiteral("todo"),        QStringLiteral("pomodoro"), QStringLiteral("converter"),
        QStringLiteral("world_clock"), QStringLiteral("calendar"), QStringLiteral("contacts"),
        QStringLiteral("interview"),   QStringLiteral("chatgpt"),  QStringLiteral("flashcards")};
    return table;
}

namespace {
Record withGeometry(int index, const QString& type, const QSize& screen)
{
    const QSize size = catalogue::defaultSize(type);
    // Spread over the screen in a pattern that overlaps widgets as a crowded board does.
    const int spanX = std::max(1, screen.width() - size.width() - 20);
    const int spanY = std::max(1, screen.height() - size.height() - 20);
    Record r = Record::object();
    r["x"] = 10 + (index * 97) % spanX;
    r["y"] = 10 + (index * 61) % spanY;
    r["w"] = size.width();
    r["h"] = size.height();
    return r;
}
} // namespace

Record widgetRecord(int index, const QSize& screen)
{
    const QString type = kinds().at(index % kinds().size());
    Record r = withGeometry(index, type, screen);
    if (type == QLatin1String("note")) {
        r["title"] = "📝 Note " + std::to_string(index);
        r["content"] = rec::fromQString(QStringLiteral("<p><b>Shopping</b> list number %1</p>"
                                                       "<p>• milk and <i>bread</i></p><p>• call the plumber</p>")
                                            .arg(index));
        r["color_function"] = "todo";
        r["color"] = 0;
        return r;
    }
    // The kind's own default title, emoji included, as a widget added from the menu has.
    r["title"] = rec::fromQString(QStringLiteral("%1 %2").arg(catalogue::get_default_title(type)).arg(index));
    r["type"] = rec::fromQString(type);
    r["color"] = index % 15;
    return r;
}

Record document(int count, bool notesOnly, const QSize& screen)
{
    Record notas = Record::array();
    for (int i = 0; i < count; ++i)
        notas.push_back(widgetRecord(notesOnly ? i * kinds().size() : i, screen));
    Record doc = Record::object();
    doc["notas"] = std::move(notas);
    const int w = screen.width() * 55 / 100;
    const int h = screen.height() * 55 / 100;
    Record cuadro = Record::object();
    cuadro["x"] = (screen.width() - w) / 2;
    cuadro["y"] = (screen.height() - h) / 2;
    cuadro["w"] = w;
    cuadro["h"] = h;
    doc["cuadro"] = std::move(cuadro);
    doc["opacidad"] = 255;
    doc["color_hue"] = 0;
    return doc;
}

bool write(const QString& path, int count, bool notesOnly, const QSize& screen)
{
    return jsonfile::writeAtomic(path, jsonfile::dump(document(count, notesOnly, screen), 4));
}

Record largeNotes(int count, int contentBytes, bool oneParagraph, const QSize& screen)
{
    Record doc = document(count, true, screen);
    // Sentences with accents and a sign outside Latin-1, as typed text has; each note's own so none repeats another.
    const std::string sentence = "a line of the note, with its café, año and naïve words — and a number ";
    for (std::size_t i = 0; i < doc["notas"].size(); ++i) {
        std::string content;
        content.reserve(static_cast<std::size_t>(contentBytes) + 200);
        int line = 0;
        while (content.size() < static_cast<std::size_t>(contentBytes)) {
            const std::string text = sentence + std::to_string(i) + "." + std::to_string(line++) + " ";
            content += oneParagraph ? text : "<p>" + text + text + "</p>";
        }
        doc["notas"][i]["content"] = std::move(content);
    }
    return doc;
}

bool writeLargeNotes(const QString& path, int count, int contentBytes, bool oneParagraph, const QSize& screen)
{
    return jsonfile::writeAtomic(path, jsonfile::dump(largeNotes(count, contentBytes, oneParagraph, screen), 4));
}

} // namespace benchboard
