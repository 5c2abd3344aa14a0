#pragma once

#include <QString>
#include <QVector>

// The eight colour functions of a note, keyword detection and the title's emoji prefix. No widget code.
namespace colorfn {

struct ColorFunction {
    QString key;   // "todo", "urgent", ...
    QString color; // "#ffffcc", ...
    QString label; // "📝 To do", ...
    // The label up to its first space.
    QString emoji() const { return label.section(QLatin1Char(' '), 0, 0); }
};

// In their fixed order: a note's "color" is an index into it.
const QVector<ColorFunction>& all();
// Index of a key, or -1.
int indexOf(const QString& key);
// The function of a key; the first one ("todo") for an unknown key.
const ColorFunction& byKey(const QString& key);

// The first function (in keyword-table order) one of whose keywords occurs in the lower-cased title or text;
// empty when none does.
QString detect(const QString& title, const QString& plainText);

// The function a note takes after an edit: the detected one, else `todo` when the current one is neither
// `todo` nor `neutral`, else the current one.
QString afterEdit(const QString& current, const QString& title, const QString& plainText);

// The title with the function's emoji in front: every function emoji is removed from the title, then the
// emoji, a space and the rest are joined and trimmed. A title that already begins with the emoji is kept
// exactly as it is.
QString titleWithPrefix(const QString& title, const QString& functionKey);

// Where a caret at `caret` in `title` belongs in titleWithPrefix(title, functionKey): behind the same text the
// user typed, so typing goes on where it was.
int caretAfterPrefix(const QString& title, int caret, const QString& functionKey);

} // namespace colorfn
