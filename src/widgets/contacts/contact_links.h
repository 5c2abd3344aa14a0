#pragma once

#include <QString>
#include <QUrl>

namespace contactlinks {

// "mailto:{email}?subject=Hello%20{name}" with the address and the subject percent-encoded, so neither an
// address nor a name (both may come from an imported file) can add recipients or headers.
QUrl mailtoUrl(const QString& email, const QString& name);

} // namespace contactlinks
