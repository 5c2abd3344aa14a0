#include "platform/colour_glyph_loading.h"

#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QTest>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <vector>

namespace {
// What a glyph load leaves in the slot that a reader may look at.
struct Loaded {
    FT_Glyph_Metrics metrics{};
    FT_Vector advance{};
    FT_Fixed linearAdvance = 0;
    int left = 0;
    int top = 0;
    FT_Glyph_Format format{};
    unsigned rows = 0;
    unsigned width = 0;
    int pitch = 0;
    unsigned char pixelMode = 0;
    std::vector<unsigned char> pixels;

    static Loaded from(FT_GlyphSlot slot)
    {
        Loaded l;
        l.metrics = slot->metrics;
        l.advance = slot->advance;
        l.linearAdvance = slot->linearHoriAdvance;
        l.left = slot->bitmap_left;
        l.top = slot->bitmap_top;
        l.format = slot->format;
        l.rows = slot->bitmap.rows;
        l.width = slot->bitmap.width;
        l.pitch = slot->bitmap.pitch;
        l.pixelMode = slot->bitmap.pixel_mode;
        if (slot->bitmap.buffer && slot->bitmap.pitch > 0)
            l.pixels.assign(slot->bitmap.buffer, slot->bitmap.buffer + std::size_t(l.rows) * std::size_t(l.pitch));
        return l;
    }
    bool sameMetrics(const Loaded& o) const
    {
        return std::memcmp(&metrics, &o.metrics, sizeof metrics) == 0 && advance.x == o.advance.x &&
               advance.y == o.advance.y && linearAdvance == o.linearAdvance && left == o.left && top == o.top &&
               format == o.format && rows == o.rows && width == o.width && pitch == o.pitch && pixelMode == o.pixelMode;
    }
};

QString emojiFontFile()
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Color Emoji"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString file;
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        QByteArray(reinterpret_cast<const char*>(family)) == "Noto Color Emoji" &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = QString::fromUtf8(reinterpret_cast<const char*>(path));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

constexpr FT_Int32 kColour = FT_LOAD_DEFAULT | FT_LOAD_COLOR | FT_LOAD_TARGET_NORMAL;
} // namespace

class TestColourGlyphLoading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void deferredLoadsGiveTheSameGlyphs_data();
    void deferredLoadsGiveTheSameGlyphs();
    void aSlotShowsItsLastGlyph();
    void otherLoadsAreNotDeferred();
    void qtMeasuresWithoutDecodingAndDrawsTheSame();

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    QString file_;
};

void TestColourGlyphLoading::initTestCase()
{
    file_ = emojiFontFile();
    if (file_.isEmpty())
        QSKIP("No colour emoji font (fonts-noto-color-emoji) is installed");
    QCOMPARE(FT_Init_FreeType(&library_), FT_Err_Ok);
    QCOMPARE(FT_New_Face(library_, file_.toLocal8Bit().constData(), 0, &face_), FT_Err_Ok);
    QVERIFY(FT_HAS_COLOR(face_));
    QCOMPARE(FT_Select_Size(face_, 0), FT_Err_Ok);
}

void TestColourGlyphLoading::cleanup()
{
    ColourGlyphLoading::setDeferred(false);
}

void TestColourGlyphLoading::cleanupTestCase()
{
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

void TestColourGlyphLoading::deferredLoadsGiveTheSameGlyphs_data()
{
    QTest::addColumn<uint>("character");
    QTest::newRow("memo, a plain emoji") << 0x1f4ddu;
    QTest::newRow("check mark, from the symbols block") << 0x2705u;
    QTest::newRow("grinning face") << 0x1f600u;
}

void TestColourGlyphLoading::deferredLoadsGiveTheSameGlyphs()
{
    QFETCH(uint, character);
    const FT_UInt glyph = FT_Get_Char_Index(face_, character);
    QVERIFY(glyph != 0);

    // What FreeType itself gives.
    ColourGlyphLoading::setDeferred(false);
    QCOMPARE(FT_Load_Glyph(face_, glyph, kColour), FT_Err_Ok);
    QCOMPARE(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), FT_Err_Ok);
    const Loaded decoded = Loaded::from(face_->glyph);
    QVERIFY(!decoded.pixels.empty());

    ColourGlyphLoading::setDeferred(true);
    const auto decodes = ColourGlyphLoading::picturesDecoded();
    const auto metricsOnly = ColourGlyphLoading::metricsOnlyLoads();
    // Loaded for its metrics: the same metrics, no picture decoded.
    QCOMPARE(FT_Load_Glyph(face_, glyph, kColour), FT_Err_Ok);
    const Loaded measured = Loaded::from(face_->glyph);
    QVERIFY(measured.sameMetrics(decoded));
    QVERIFY(measured.pixels.empty());
    QCOMPARE(ColourGlyphLoading::picturesDecoded(), decodes);
    QCOMPARE(ColourGlyphLoading::metricsOnlyLoads(), metricsOnly + 1);

    // Rendered: the picture is decoded then, and is FreeType's.
    QCOMPARE(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), FT_Err_Ok);
    const Loaded rendered = Loaded::from(face_->glyph);
    QVERIFY(rendered.sameMetrics(decoded));
    QVERIFY(rendered.pixels == decoded.pixels);
    QCOMPARE(ColourGlyphLoading::picturesDecoded(), decodes + 1);

    // Again: from the kept picture, decoded no more.
    QCOMPARE(FT_Load_Glyph(face_, glyph, kColour), FT_Err_Ok);
    QCOMPARE(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), FT_Err_Ok);
    const Loaded again = Loaded::from(face_->glyph);
    QVERIFY(again.sameMetrics(decoded));
    QVERIFY(again.pixels == decoded.pixels);
    QCOMPARE(ColourGlyphLoading::picturesDecoded(), decodes + 1);

    // A slot rendered twice keeps its picture.
    QCOMPARE(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), FT_Err_Ok);
    QVERIFY(Loaded::from(face_->glyph).pixels == decoded.pixels);
}

void TestColourGlyphLoading::aSlotShowsItsLastGlyph()
{
    const FT_UInt first = FT_Get_Char_Index(face_, 0x1f4c5);  // calendar
    const FT_UInt second = FT_Get_Char_Index(face_, 0x1f9ee); // abacus
    ColourGlyphLoading::setDeferred(false);
    QCOMPARE(FT_Load_Glyph(face_, second, kColour), FT_Err_Ok);
    const Loaded expected = Loaded::from(face_->glyph);

    ColourGlyphLoading::setDeferred(true);
    QCOMPARE(FT_Load_Glyph(face_, first, kColour), FT_Err_Ok);
    QCOMPARE(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), FT_Err_Ok);
    // The first glyph's picture is in the slot, from the kept ones; loading the second replaces it.
    QCOMPARE(FT_Load_Glyph(face_, first, kColour), FT_Err_Ok);
    QCOMPARE(FT_Load_Glyph(face_, second, kColour), FT_Err_Ok);
    QCOMPARE(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), FT_Err_Ok);
    const Loaded shown = Loaded::from(face_->glyph);
    QVERIFY(shown.sameMetrics(expected));
    QVERIFY(shown.pixels == expected.pixels);

    // A face closed while its slot shows a kept picture frees only what FreeType owns (the sanitizer build checks).
    FT_Face other = nullptr;
    QCOMPARE(FT_New_Face(library_, file_.toLocal8Bit().constData(), 0, &other), FT_Err_Ok);
    QCOMPARE(FT_Select_Size(other, 0), FT_Err_Ok);
    QCOMPARE(FT_Load_Glyph(other, second, kColour), FT_Err_Ok);
    QCOMPARE(FT_Render_Glyph(other->glyph, FT_RENDER_MODE_NORMAL), FT_Err_Ok);
    QVERIFY(Loaded::from(other->glyph).pixels == expected.pixels);
    QCOMPARE(FT_Done_Face(other), FT_Err_Ok);
}

void TestColourGlyphLoading::otherLoadsAreNotDeferred()
{
    ColourGlyphLoading::setDeferred(true);
    const FT_UInt glyph = FT_Get_Char_Index(face_, 0x1f4dd);
    const auto metricsOnly = ColourGlyphLoading::metricsOnlyLoads();
    // Rendered by the load itself, or without colour: the picture is read at once.
    QCOMPARE(FT_Load_Glyph(face_, glyph, kColour | FT_LOAD_RENDER), FT_Err_Ok);
    QVERIFY(face_->glyph->bitmap.buffer != nullptr);
    FT_Load_Glyph(face_, glyph, FT_LOAD_DEFAULT);
    QCOMPARE(ColourGlyphLoading::metricsOnlyLoads(), metricsOnly);

    // A face of outlines is loaded as it always was.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    QVERIFY(match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch);
    FT_Face outlines = nullptr;
    QCOMPARE(FT_New_Face(library_, reinterpret_cast<const char*>(path), 0, &outlines), FT_Err_Ok);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    QCOMPARE(FT_Set_Pixel_Sizes(outlines, 0, 16), FT_Err_Ok);
    QCOMPARE(FT_Load_Glyph(outlines, FT_Get_Char_Index(outlines, 'A'), kColour), FT_Err_Ok);
    QCOMPARE(outlines->glyph->format, FT_GLYPH_FORMAT_OUTLINE);
    QCOMPARE(ColourGlyphLoading::metricsOnlyLoads(), metricsOnly);
    FT_Done_Face(outlines);
}

// Through Qt, as the program lays out and draws emoji: a scaled colour-bitmap font that Qt does not cache, so
// every call reaches FreeType.
void TestColourGlyphLoading::qtMeasuresWithoutDecodingAndDrawsTheSame()
{
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(20);
    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    QCOMPARE(raw.familyName(), QStringLiteral("Noto Color Emoji"));
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("📝✅"));
    QCOMPARE(glyphs.size(), 2);

    ColourGlyphLoading::setDeferred(false);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    const QRectF box = raw.boundingRect(glyphs.first());
    const QImage picture = raw.alphaMapForGlyph(glyphs.first());
    QVERIFY(!picture.isNull());

    ColourGlyphLoading::setDeferred(true);
    const auto decodes = ColourGlyphLoading::picturesDecoded();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(raw.advancesForGlyphIndexes(glyphs), advances);
        QCOMPARE(raw.boundingRect(glyphs.first()), box);
    }
    QCOMPARE(ColourGlyphLoading::picturesDecoded(), decodes);
    QCOMPARE(raw.alphaMapForGlyph(glyphs.first()), picture);
    QCOMPARE(raw.alphaMapForGlyph(glyphs.first()), picture);
    QVERIFY(ColourGlyphLoading::picturesDecoded() <= decodes + 1);

    // Another size is drawn from the same picture in the font.
    QFont larger = font;
    larger.setPixelSize(31);
    const QRawFont other = QRawFont::fromFont(larger);
    ColourGlyphLoading::setDeferred(false);
    const QImage expected = other.alphaMapForGlyph(glyphs.first());
    ColourGlyphLoading::setDeferred(true);
    const auto before = ColourGlyphLoading::picturesDecoded();
    QCOMPARE(other.alphaMapForGlyph(glyphs.first()), expected);
    QCOMPARE(ColourGlyphLoading::picturesDecoded(), before);
}

QTEST_MAIN(TestColourGlyphLoading)
#include "tst_colour_glyph_loading.moc"
