#pragma once

#include <cstdint>

// Loads colour emoji glyphs (a font made of PNG pictures, as Noto Color Emoji) without decoding their pictures when
// only their metrics are wanted.
//
// Qt keeps no glyph cache for a colour-bitmap font drawn at a size other than its pictures' own, which is how every
// emoji in the program's texts is drawn: each text layout, size hint and bounding box that holds an emoji asks
// FreeType for the glyph again, and FreeType decodes the glyph's PNG picture each time, only for Qt to read the
// metrics the font stores beside it. That decoding was a quarter of the program's start-up.
//
// While deferring, a load of a colour-bitmap glyph that asks for colour and does not ask for it rendered reads the
// metrics alone (FreeType's FT_LOAD_BITMAP_METRICS_ONLY, which fills in the same metrics); the picture is read when
// the glyph is rendered (FT_Render_Glyph) or copied (FT_Get_Glyph), which is how Qt reaches every colour glyph's
// picture. The last few pictures decoded are kept: Qt renders a glyph twice when it first draws it at a size (for
// its bounding box, then for its picture), and once for every size it is drawn at, from the same picture in the
// font. The program's executable provides FT_Load_Glyph, those two functions and FT_Done_Face in front of
// FreeType's own for that; with deferring off they only pass the calls on.
class ColourGlyphLoading {
public:
    static void setDeferred(bool deferred);
    static bool deferred();

    // How many times a colour-bitmap glyph's picture has been decoded so far, in this process.
    static std::uint64_t picturesDecoded();
    // How many loads of a colour-bitmap glyph read its metrics alone so far.
    static std::uint64_t metricsOnlyLoads();
};
