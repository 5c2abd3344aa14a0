#pragma once

#include <QFont>
#include <QString>

// How an assistant's reply is shown: as Markdown (headings, lists, emphasis, code, tables, links), read by Qt's
// own Markdown reader with HTML switched off, so markup in a reply is shown as text and never interpreted.
// Links stay links only for http and https; pictures are never loaded (a reply could name a local file), the
// picture's address is shown in its place.
namespace markdownreply {

// The rich text of a reply, for a label whose text is `font`.
QString toHtml(const QString& markdown, const QFont& font);

} // namespace markdownreply
