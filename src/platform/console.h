#pragma once

#include <QString>
#include <functional>

// Diagnostics: one line on standard output per event, in UTF-8, flushed at once.
void logLine(const QString& line);

// Tests capture the lines instead of (or besides) printing them. An empty function restores plain printing.
void setLogSink(std::function<void(const QString&)> sink);
