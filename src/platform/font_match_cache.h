#pragma once

#include <cstdint>

// Answers fontconfig's font matches (FcFontMatch) that were already asked in this process from a copy of the first
// answer.
//
// Qt asks fontconfig for the best font of a family each time a font it sets up lacks a character and it looks for
// a fallback: every font (family, size, weight) that shows an emoji or a symbol goes down the same list of fallback
// families, matching each one anew, about a fifth of a millisecond each, and the board's widgets use a few dozen
// such fonts. A match depends only on the pattern asked and on the configuration (the fonts installed and the rules),
// so an answer is kept under both; a new configuration (fontconfig reloads it when fonts change) starts afresh. A
// match that names a font file (Qt's set-up of each font engine, asked once per engine) is passed on.
//
// The program's executable provides FcFontMatch in front of fontconfig's own for that; with the cache off it only
// passes the calls on.
class FontMatchCache {
public:
    static void setEnabled(bool enabled);
    static bool enabled();

    // Matches answered from the cache, and matches fontconfig made, so far in this process.
    static std::uint64_t hits();
    static std::uint64_t misses();
};
