/*
 * Chooses a note's colour function from words in its title and text, and keeps the title's leading
 * emoji in step with that function. Two constant tables drive it: one holds the functions with
 * their colours and labels, the other the words that select a function. An edit's text is searched
 * for those words, with a fallback when none is found, and the resulting key decides the prefix.
 * The caret's new position is worked out from the title as it was before the prefix changed, so
 * that old title must still be at hand.
 */
#include "widgets/note/color_functions.h"

#include <QStringList>

#include <algorithm>

namespace colorfn {

const QVector<ColorFunction>& all()
{
    // The first row is also what byKey() returns for an unknown key, so moving it changes that
    // fallback.
    static const QVector<ColorFunction> table = {
        {QStringLiteral("todo"), QStringLiteral("#ffffcc"), QStringLiteral("📝 To do")},
        {QStringLiteral("urgent"), QStringLiteral("#ff9999"), QStringLiteral("🚨 Urgent")},
        {QStringLiteral("info"), QStringLiteral("#99ccff"), QStringLiteral("💡 Information")},
        {QStringLiteral("done"), QStringLiteral("#b3ffb3"), QStringLiteral("✅ Completed")},
        {QStringLiteral("progress"), QStringLiteral("#ffcc99"), QStringLiteral("🔄 In Progress")},
        {QStringLiteral("question"), QStringLiteral("#cc99ff"), QStringLiteral("❓ Question")},
        {QStringLiteral("personal"), QStringLiteral("#e6ccb3"), QStringLiteral("👤 Personal")},
        {QStringLiteral("neutral"), QStringLiteral("#ffffff"), QStringLiteral("⚪ Neutral")},
    };
    return table;
}

int indexOf(const QString& key)
{
    const auto& table = all();
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].key == key)
            return i;
    }
    return -1;
}

const ColorFunction& byKey(const QString& key)
{
    const int index = indexOf(key);
    return all().at(index < 0 ? 0 : index);
}

namespace {
// `function` must be a key of all(), and `words` must be in lower case, because detect() lowers
// only the text it searches.
struct Keywords {
    QString function;
    QStringList words;
};

const QVector<Keywords>& keywordTable()
{
    static const QVector<Keywords> table = {
        {QStringLiteral("urgent"),
         {QStringLiteral("urgente"), QStringLiteral("importante"), QStringLiteral("!!!"), QStringLiteral("crítico"),
          QStringLiteral("prioridad"), QStringLiteral("inmediato"), QStringLiteral("asap")}},
        {QStringLiteral("done"),
         {QStringLiteral("hecho"), QStringLiteral("completado"), QStringLiteral("terminado"), QStringLiteral("listo"),
          QStringLiteral("✅"), QStringLiteral("finalizado"), QStringLiteral("completo")}},
        {QStringLiteral("progress"),
         {QStringLiteral("en progreso"), QStringLiteral("en curso"), QStringLiteral("trabajando"),
          QStringLiteral("procesando"), QStringLiteral("🔄"), QStringLiteral("pendiente")}},
        {QStringLiteral("question"),
         {QStringLiteral("pregunta"), QStringLiteral("duda"), QStringLiteral("¿?"), QStringLiteral("consultar"),
          QStringLiteral("❓"), QStringLiteral("decidir"), QStringLiteral("¿por qué")}},
        {QStringLiteral("info"),
         {QStringLiteral("información"), QStringLiteral("nota"), QStringLiteral("datos"), QStringLiteral("referencia"),
          QStringLiteral("💡"), QStringLiteral("documentar"), QStringLiteral("apuntes")}},
        {QStringLiteral("personal"),
         {QStringLiteral("personal"), QStringLiteral("privado"), QStringLiteral("casa"), QStringLiteral("medico"),
          QStringLiteral("👤"), QStringLiteral("administrativo"), QStringLiteral("cita")}},
    };
    return table;
}
} // namespace

// Rows are tried in table order, and a word counts in the title or the body, even inside a longer
// word. "Hecho" in the title with "asap" in the body gives "urgent", whose row comes first. Empty
// when nothing matches.
QString detect(const QString& title, const QString& plainText)
{
    const QString t = title.toLower();
    const QString body = plainText.toLower();
    for (const Keywords& entry : keywordTable()) {
        for (const QString& word : entry.words) {
            if (t.contains(word) || body.contains(word))
                return entry.function;
        }
    }
    return QString();
}

QString afterEdit(const QString& current, const QString& title, const QString& plainText)
{
    const QString detected = detect(title, plainText);
    if (!detected.isEmpty())
        return detected;
    if (current != QLatin1String("todo") && current != QLatin1String("neutral"))
        return QStringLiteral("todo");
    return current;
}

QString titleWithPrefix(const QString& title, const QString& functionKey)
{
    const QString emoji = byKey(functionKey).emoji();
    QString cleaned = title;
    for (const ColorFunction& function : all()) {
        const QString other = function.emoji();
        // Removes every occurrence, the wanted emoji's included, so the prefix is not doubled.
        if (cleaned.contains(other))
            cleaned = cleaned.remove(other).trimmed();
    }
    const QString prefixed = (emoji + QLatin1Char(' ') + cleaned).trimmed();
    // A title already starting with the wanted emoji is returned untouched, even if it holds other
    // functions' emoji further on.
    if (prefixed != title && !title.startsWith(emoji))
        return prefixed;
    return title;
}

} // namespace colorfn

namespace colorfn {

int caretAfterPrefix(const QString& title, int caret, const QString& functionKey)
{
    const QString updated = titleWithPrefix(title, functionKey);
    if (updated == title)
        return caret;
    // The text before the caret goes through the same cleaning as the whole title (each emoji found is removed,
    // and the title trimmed), so the caret stays behind the same characters under the new prefix.
    QString cleaned = title;
    QString before = title.left(std::clamp(caret, 0, static_cast<int>(title.size())));
    for (const ColorFunction& function : all()) {
        const QString other = function.emoji();
        // Tests the whole title, not `before`: an emoji behind the caret also causes a trim, which
        // can shift the text ahead of it.
        if (!cleaned.contains(other))
            continue;
        cleaned = cleaned.remove(other).trimmed();
        before.remove(other);
        // Only leading space goes; space just before the caret may lie inside the title and must
        // still count.
        qsizetype start = 0;
        while (start < before.size() && before.at(start).isSpace())
            ++start;
        before.remove(0, start);
    }
    const qsizetype prefix = byKey(functionKey).emoji().size() + 1;
    // Counted in UTF-16 units: "✅ Buy milk" with the caret at 5 becomes "🚨 Buy milk" with it at 2
    // + 1 + 3 = 6. The bound matters when trimming shortened the title, as when only the emoji is
    // left, without its space.
    return static_cast<int>(std::min<qsizetype>(prefix + before.size(), updated.size()));
}

} // namespace colorfn
