#pragma once

#include <QString>
#include <QUrl>

// How a chat message is shown in its bubble. The text comes from the user or from the service, so it is
// shown as written: nothing in it is taken as markup, line breaks are kept and web addresses become links.
namespace messageformat {

// The bubble label's rich text for a message.
QString toDisplayHtml(const QString& text);

// Links a bubble may open with the desktop's handler: web pages only, never local files or programs.
bool isOpenableLink(const QUrl& url);

} // namespace messageformat
