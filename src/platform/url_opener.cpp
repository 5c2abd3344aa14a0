/*
 * Hands out one process-wide URL opener: the installed override, or else a desktop opener built on
 * first use.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
UrlOpener* g_override = nullptr;
}

UrlOpener& UrlOpener::current()
{
    static DesktopUrlOpener desktop;
    return g_override ? *g_override : desktop;
}

void UrlOpener::setCurrent(UrlOpener* opener)
{
    g_override = opener;
}

bool DesktopUrlOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
