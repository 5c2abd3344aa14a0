#include "platform/app_settings.h"

#include <QSettings>

namespace appsettings {

namespace {
QString fromEnvOrSettings(const char* variable, const QString& key, const QString& fallback)
{
    const QString fromEnv = qEnvironmentVariable(variable).trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QSettings settings(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
    const QString stored = settings.value(key).toString().trimmed();
    return stored.isEmpty() ? fallback : stored;
}

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}
} // namespace

QString openAiApiKey()
{
    return fromEnvOrSettings("OPENAI_API_KEY", QStringLiteral("openai/api_key"), QString());
}

QString openAiBaseUrl()
{
    return withoutTrailingSlash(fromEnvOrSettings("OPENAI_BASE_URL", QStringLiteral("openai/base_url"),
                                                  QStringLiteral("https://api.openai.com/v1")));
}

QString deckServerUrl()
{
    return withoutTrailingSlash(fromEnvOrSettings("VELMORA_DECK_SERVER_URL", QStringLiteral("decks/server_url"),
                                                  QStringLiteral("https://decks.velmora.app")));
}

} // namespace appsettings
