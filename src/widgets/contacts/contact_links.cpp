#include "widgets/contacts/contact_links.h"

namespace contactlinks {

QUrl mailtoUrl(const QString& email, const QString& name)
{
    // "@" and "+" stay readable in the address; "?", "&", "=", "," and "%" are encoded, so the address stays
    // one recipient and cannot open a query of its own.
    const QByteArray address = QUrl::toPercentEncoding(email, "@+");
    const QByteArray subject = QUrl::toPercentEncoding(QStringLiteral("Hello ") + name);
    return QUrl(QString::fromLatin1("mailto:" + address + "?subject=" + subject), QUrl::StrictMode);
}

} // namespace contactlinks
