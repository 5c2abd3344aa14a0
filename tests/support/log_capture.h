/*
 * Redirects the log sink into a list that tests search or count by substring.
 */
#pragma once

#include "platform/console.h"

#include <QStringList>

// Collects the diagnostic lines printed while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // The sink captures `this`, so the object must stay in place until its destructor installs
        // an empty sink.
        setLogSink([this](const QString& line) { lines << line; });
    }
    ~LogCapture() { setLogSink({}); }

    bool contains(const QString& text) const
    {
        for (const QString& line : lines) {
            if (line.contains(text))
                return true;
        }
        return false;
    }
    int count(const QString& text) const
    {
        int n = 0;
        for (const QString& line : lines)
            n += line.contains(text) ? 1 : 0;
        return n;
    }

    QStringList lines;
};
