#pragma once

class QUrl;

// Opening a URL with the desktop's default handler ("mailto:" links, links in replies). Tests install their own
// implementation to capture the URL instead of starting an e-mail client or a browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // True when the desktop took the URL.
    virtual bool openUrl(const QUrl& url) = 0;

    static UrlOpener& current();
    // Installs an implementation (not owned); nullptr restores the desktop one.
    static void setCurrent(UrlOpener* opener);
};

// QDesktopServices::openUrl.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};
