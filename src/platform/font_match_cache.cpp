#include "platform/font_match_cache.h"

#include "platform/library_function.h"

#include <fontconfig/fontconfig.h>


#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {
// Far more than the fonts and fallback families a board asks about; beyond it the cache starts over.
constexpr std::size_t kKeptMatches = 512;

std::atomic<bool> g_enabled{false};
std::atomic<std::uint64_t> g_hits{0};
std::atomic<std::uint64_t> g_misses{0};

// A pattern asked about in a configuration; the key holds its own copy of the pattern, and a reference to the
// configuration (so that no other configuration gets its address while it is a key).
struct Key {
    FcConfig* config = nullptr;
    FcPattern* pattern = nullptr;
    bool operator==(const Key& other) const { return config == other.config && FcPatternEqual(pattern, other.pattern); }
};

struct KeyHash {
    std::size_t operator()(const Key& key) const
    {
        return std::hash<const void*>()(key.config) * 31 + FcPatternHash(key.pattern);
    }
};

struct Answer {
    FcPattern* match = nullptr;
    FcResult result = FcResultNoMatch;
};

struct State {
    std::mutex lock;
    std::unordered_map<Key, Answer, KeyHash> answers;

    void clear()
    {
        for (auto& [key, answer] : answers) {
            FcConfigDestroy(key.config);
            FcPatternDestroy(key.pattern);
            if (answer.match)
                FcPatternDestroy(answer.match);
        }
        answers.clear();
    }
};

State& state()
{
    // Never destroyed: fonts may be matched while the program's statics are.
    static State* s = new State;
    return *s;
}

using MatchFunction = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);

MatchFunction fontconfigsMatch()
{
    static const auto real = libraryfunction::next<MatchFunction>("FcFontMatch", "fontconfig's FcFontMatch");
    return real;
}
} // namespace

void FontMatchCache::setEnabled(bool enabled)
{
    if (enabled) {
        // The answers are let go when the program ends, and matches made after that are passed on. Fontconfig
        // links a pattern's parts by offsets, not pointers, so a leak checker running at exit would take every
        // answer still kept for a leak.
        static const bool releasedAtExit = [] {
            std::atexit([] { FontMatchCache::setEnabled(false); });
            return true;
        }();
        (void)releasedAtExit;
    }
    g_enabled = enabled;
    if (!enabled) {
        State& s = state();
        const std::lock_guard<std::mutex> hold(s.lock);
        s.clear();
    }
}

bool FontMatchCache::enabled()
{
    return g_enabled;
}

std::uint64_t FontMatchCache::hits()
{
    return g_hits;
}

std::uint64_t FontMatchCache::misses()
{
    return g_misses;
}

// In front of fontconfig's own, for every library of the process (the executable's symbols come first).
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result)
{
    const MatchFunction real = fontconfigsMatch();
    FcConfig* current = config ? config : FcConfigGetCurrent();
    FcChar8* file = nullptr;
    if (!g_enabled || !p || !current || FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch)
        return real(config, p, result);
    State& s = state();
    {
        const std::lock_guard<std::mutex> hold(s.lock);
        const auto found = s.answers.find(Key{current, p});
        if (found != s.answers.end()) {
            ++g_hits;
            if (result)
                *result = found->second.result;
            // A copy: the caller owns the pattern it gets and may change it.
            return found->second.match ? FcPatternDuplicate(found->second.match) : nullptr;
        }
    }
    ++g_misses;
    FcResult answered = FcResultNoMatch;
    FcPattern* match = real(config, p, &answered);
    if (result)
        *result = answered;
    FcPattern* kept = match ? FcPatternDuplicate(match) : nullptr;
    FcPattern* asked = FcPatternDuplicate(p);
    if ((match && !kept) || !asked) {
        if (kept)
            FcPatternDestroy(kept);
        if (asked)
            FcPatternDestroy(asked);
        return match;
    }
    const std::lock_guard<std::mutex> hold(s.lock);
    if (s.answers.size() >= kKeptMatches)
        s.clear();
    const auto [it, inserted] = s.answers.emplace(Key{current, asked}, Answer{kept, answered});
    if (inserted) {
        FcConfigReference(current);
    } else {
        // Another thread asked the same meanwhile.
        FcPatternDestroy(asked);
        if (kept)
            FcPatternDestroy(kept);
    }
    return match;
}
