#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads the answer of "GET {base}/models": {"object": "list", "data": [{"id": "gpt-4o", ...}, ...]}, the form
// OpenAI, llama.cpp, Ollama and LM Studio share. Some servers list {"models": [{"name": ...}]} instead, and a
// few give plain strings; both are read too.
namespace modellist {

struct Result {
    bool ok = false;
    // The model names in the server's order, each once, blank ones left out.
    QStringList models;
    // Why the answer could not be read, for the user.
    QString error;
};

Result parse(const QByteArray& body);

} // namespace modellist
