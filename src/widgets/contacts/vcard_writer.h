#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The pieces of writing vCard 3.0: text escaping, the structured name and line folding.
namespace vcardwriter {

// Backslash, comma and semicolon escaped, every line break (CR LF, CR or LF) written as "\n".
QString escapeText(const QString& value);

// The N value for a full name: the last word as family name, the words before it as given names
// ("Ana María López" → "López;Ana María;;;"); a single word is a given name. Each part escaped.
QString structuredName(const QString& fullName);

// One content line as UTF-8, ended by CR LF and folded so that no line exceeds 75 octets: each continuation
// starts with a space, and no UTF-8 character is split.
QByteArray foldLine(const QString& line);

// The maximum octets of a line, continuations' leading space included.
constexpr int kMaxLineOctets = 75;

} // namespace vcardwriter
