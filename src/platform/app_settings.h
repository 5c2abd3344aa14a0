#pragma once

#include <QString>

// Settings of the installation. Each comes from the environment when set there, else from the user's settings
// file (QSettings, organisation and application "Velmora"), else a default. The API key is never printed.
namespace appsettings {

// OPENAI_API_KEY, else "openai/api_key"; empty when neither is set.
QString openAiApiKey();
// OPENAI_BASE_URL, else "openai/base_url", else the public endpoint; no trailing slash.
QString openAiBaseUrl();
// VELMORA_DECK_SERVER_URL, else "decks/server_url", else the built-in address; never fetched.
QString deckServerUrl();

} // namespace appsettings
