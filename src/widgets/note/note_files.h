#pragma once

#include <QString>

// Reading and writing the text files a note opens, inserts and saves. No widget code.
namespace notefiles {

struct TextRead {
    bool ok = false;
    QString text;
    QString error; // why it failed: the file's error, or bytes that are not UTF-8
};

// The whole file as UTF-8 text; fails on a file that cannot be read or holds bytes that are not UTF-8.
TextRead readUtf8(const QString& path);

// Writes the text as UTF-8, replacing the file atomically. False with the reason on failure.
bool writeUtf8(const QString& path, const QString& text, QString* error);

} // namespace notefiles
