#include "platform/colour_glyph_loading.h"

#include "platform/library_function.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H


#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
// Decoded pictures kept: the few emoji of the program's own texts, at about 70 KB each.
constexpr std::size_t kKeptPictures = 48;

std::atomic<bool> g_deferred{false};
std::atomic<std::uint64_t> g_decoded{0};
std::atomic<std::uint64_t> g_metricsOnly{0};

// What decides a glyph's decoded picture: the face, the glyph, how it was loaded and the strike (size) chosen. The
// face's glyph count tells apart a face opened later at a closed one's address.
struct PictureKey {
    FT_Face face = nullptr;
    FT_Long glyphs = 0;
    FT_UInt glyph = 0;
    FT_Int32 flags = 0;
    FT_UShort xPpem = 0;
    FT_UShort yPpem = 0;
    bool operator==(const PictureKey& other) const
    {
        return face == other.face && glyphs == other.glyphs && glyph == other.glyph && flags == other.flags &&
               xPpem == other.xPpem && yPpem == other.yPpem;
    }
};

struct PictureKeyHash {
    std::size_t operator()(const PictureKey& key) const
    {
        std::size_t h = std::hash<const void*>()(key.face);
        for (const std::size_t part :
             {std::size_t(key.glyph), std::size_t(std::uint32_t(key.flags)), std::size_t(key.xPpem) << 16 | key.yPpem})
            h = h * 31 + part;
        return h;
    }
};

// A glyph's picture as FreeType decoded it into the slot.
struct Picture {
    unsigned int rows = 0;
    unsigned int width = 0;
    int pitch = 0;
    unsigned char pixelMode = 0;
    unsigned short grays = 0;
    std::vector<unsigned char> pixels;
};
using SharedPicture = std::shared_ptr<const Picture>;

// A glyph slot whose last load read the metrics alone: what to load again when its picture is wanted. Once the
// picture is in the slot, the slot points into `shown`, which it holds until its next load.
struct SlotState {
    PictureKey key;
    bool pending = false;
    SharedPicture shown;
};

struct State {
    std::mutex lock;
    std::unordered_map<FT_GlyphSlot, SlotState> slots;
    // Most recently used first.
    std::list<std::pair<PictureKey, SharedPicture>> pictures;
    std::unordered_map<PictureKey, std::list<std::pair<PictureKey, SharedPicture>>::iterator, PictureKeyHash> index;
};

State& state()
{
    // Never destroyed: faces may be closed while the program's statics are.
    static State* s = new State;
    return *s;
}

// FreeType's own definition of a function this file defines in front of it.
template <typename Function> Function freetypes(Function, const char* name)
{
    return libraryfunction::next<Function>(name, name);
}

FT_Error realLoadGlyph(FT_Face face, FT_UInt glyph, FT_Int32 flags)
{
    static const auto real = freetypes(&FT_Load_Glyph, "FT_Load_Glyph");
    return real(face, glyph, flags);
}

// A face of colour pictures alone (no outlines), as colour emoji fonts are.
bool colourBitmapFace(FT_Face face)
{
    return face && FT_HAS_COLOR(face) && !FT_IS_SCALABLE(face) && FT_HAS_FIXED_SIZES(face);
}

// A load that reads a colour picture into the slot without rendering it.
bool loadsPicture(FT_Face face, FT_Int32 flags)
{
    return (flags & FT_LOAD_COLOR) != 0 && (flags & (FT_LOAD_NO_BITMAP | FT_LOAD_BITMAP_METRICS_ONLY)) == 0 &&
           colourBitmapFace(face);
}

SharedPicture keptPicture(State& s, const PictureKey& key)
{
    const auto found = s.index.find(key);
    if (found == s.index.end())
        return nullptr;
    s.pictures.splice(s.pictures.begin(), s.pictures, found->second);
    return found->second->second;
}

void keepPicture(State& s, const PictureKey& key, SharedPicture picture)
{
    if (s.index.count(key))
        return;
    s.pictures.emplace_front(key, std::move(picture));
    s.index[key] = s.pictures.begin();
    if (s.pictures.size() > kKeptPictures) {
        s.index.erase(s.pictures.back().first);
        s.pictures.pop_back();
    }
}

// The slot's bitmap as the metrics-only load described it, matching the kept picture.
bool fits(const FT_Bitmap& bitmap, const Picture& picture)
{
    return bitmap.rows == picture.rows && bitmap.width == picture.width && bitmap.pitch == picture.pitch &&
           bitmap.pixel_mode == picture.pixelMode;
}

// Puts the picture of the glyph last loaded into `slot` there, if its load read the metrics alone: a kept copy of
// the same glyph's picture, or the picture FreeType decodes now.
FT_Error loadDeferredPicture(FT_GlyphSlot slot)
{
    State& s = state();
    PictureKey key;
    {
        const std::lock_guard<std::mutex> hold(s.lock);
        const auto it = s.slots.find(slot);
        if (it == s.slots.end() || !it->second.pending)
            return FT_Err_Ok;
        if (slot->face != it->second.key.face || slot->glyph_index != it->second.key.glyph) {
            s.slots.erase(it);
            return FT_Err_Ok;
        }
        key = it->second.key;
        it->second.pending = false;
        if (SharedPicture kept = keptPicture(s, key); kept && fits(slot->bitmap, *kept)) {
            // The slot does not own this memory, so FreeType never frees it; the slot's state holds it until the
            // slot's next load.
            slot->bitmap.buffer = const_cast<unsigned char*>(kept->pixels.data());
            slot->bitmap.num_grays = kept->grays;
            it->second.shown = std::move(kept);
            return FT_Err_Ok;
        }
        s.slots.erase(it);
    }
    // The face's transform is still the one of the metrics' load: whoever loads a glyph renders it before it sets
    // another.
    ++g_decoded;
    const FT_Error error = realLoadGlyph(key.face, key.glyph, key.flags);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (error != FT_Err_Ok || !bitmap.buffer || bitmap.pitch <= 0)
        return error;
    auto picture = std::make_shared<Picture>();
    picture->rows = bitmap.rows;
    picture->width = bitmap.width;
    picture->pitch = bitmap.pitch;
    picture->pixelMode = bitmap.pixel_mode;
    picture->grays = bitmap.num_grays;
    picture->pixels.assign(bitmap.buffer, bitmap.buffer + std::size_t(bitmap.rows) * std::size_t(bitmap.pitch));
    const std::lock_guard<std::mutex> hold(s.lock);
    keepPicture(s, key, std::move(picture));
    return error;
}
} // namespace

void ColourGlyphLoading::setDeferred(bool deferred)
{
    g_deferred = deferred;
}

bool ColourGlyphLoading::deferred()
{
    return g_deferred;
}

std::uint64_t ColourGlyphLoading::picturesDecoded()
{
    return g_decoded;
}

std::uint64_t ColourGlyphLoading::metricsOnlyLoads()
{
    return g_metricsOnly;
}

// In front of FreeType's own, for every library of the process (the executable's symbols come first).
FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags)
{
    const bool picture = loadsPicture(face, load_flags);
    const bool defer = picture && g_deferred && (load_flags & FT_LOAD_RENDER) == 0;
    if (colourBitmapFace(face)) {
        State& s = state();
        const std::lock_guard<std::mutex> hold(s.lock);
        // The picture the slot shows goes with its new load (FreeType forgets memory the slot does not own).
        if (defer) {
            const FT_Size_Metrics& size = face->size->metrics;
            s.slots[face->glyph] =
                SlotState{{face, face->num_glyphs, glyph_index, load_flags, size.x_ppem, size.y_ppem}, true, {}};
        } else {
            s.slots.erase(face->glyph);
        }
    }
    if (defer) {
        const FT_Error error = realLoadGlyph(face, glyph_index, load_flags | FT_LOAD_BITMAP_METRICS_ONLY);
        if (error == FT_Err_Ok) {
            ++g_metricsOnly;
            return error;
        }
        State& s = state();
        const std::lock_guard<std::mutex> hold(s.lock);
        s.slots.erase(face->glyph);
    }
    if (picture)
        ++g_decoded;
    return realLoadGlyph(face, glyph_index, load_flags);
}

FT_Error FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode render_mode)
{
    static const auto real = freetypes(&FT_Render_Glyph, "FT_Render_Glyph");
    if (const FT_Error error = loadDeferredPicture(slot))
        return error;
    return real(slot, render_mode);
}

FT_Error FT_Get_Glyph(FT_GlyphSlot slot, FT_Glyph* aglyph)
{
    static const auto real = freetypes(&FT_Get_Glyph, "FT_Get_Glyph");
    if (const FT_Error error = loadDeferredPicture(slot))
        return error;
    return real(slot, aglyph);
}

FT_Error FT_Done_Face(FT_Face face)
{
    static const auto real = freetypes(&FT_Done_Face, "FT_Done_Face");
    if (colourBitmapFace(face)) {
        State& s = state();
        const std::lock_guard<std::mutex> hold(s.lock);
        s.slots.erase(face->glyph);
        // Another face may get this one's memory.
        for (auto it = s.pictures.begin(); it != s.pictures.end();) {
            if (it->first.face == face) {
                s.index.erase(it->first);
                it = s.pictures.erase(it);
            } else {
                ++it;
            }
        }
    }
    return real(face);
}
