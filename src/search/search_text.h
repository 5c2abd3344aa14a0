#pragma once

#include <QList>
#include <QString>

// One piece of a widget's searchable text: what it is ("title", "task", "event", "e-mail", ...) and the text
// itself, possibly several lines long. A widget answers the search with its title first, then its other fields.
struct SearchText {
    // The label of a widget's title; title matches rank first.
    static constexpr const char* kTitle = "title";

    QString label;
    QString text;

    static SearchText title(const QString& text) { return {QString::fromLatin1(kTitle), text}; }
    bool isTitle() const { return label == QLatin1String(kTitle); }
    bool operator==(const SearchText& other) const { return label == other.label && text == other.text; }
};

using SearchTexts = QList<SearchText>;
