#include "platform/font_match_cache.h"

#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {
FcPattern* patternOf(const char* name)
{
    return FcNameParse(reinterpret_cast<const FcChar8*>(name));
}

// Matches `name` as Qt asks for a fallback family: the family alone, without the configuration's substitutions.
FcPattern* match(const char* name, FcConfig* config = nullptr)
{
    FcPattern* pattern = patternOf(name);
    FcResult result = FcResultNoMatch;
    FcPattern* answer = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    return answer;
}
} // namespace

class TestFontMatchCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { FontMatchCache::setEnabled(false); }
    void answersAsFontconfig_data();
    void answersAsFontconfig();
    void anAnswerChangedByItsCallerIsNotKept();
    void aFontsOwnFileIsMatchedAnew();
    void anotherConfigurationIsAskedAnew();
};

void TestFontMatchCache::answersAsFontconfig_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::newRow("an installed family") << QByteArray("DejaVu Sans");
    QTest::newRow("the emoji family") << QByteArray("Noto Color Emoji");
    QTest::newRow("a family with a weight and size") << QByteArray("DejaVu Sans:weight=200:pixelsize=13");
    QTest::newRow("a family nobody has") << QByteArray("No Such Family Anywhere");
}

void TestFontMatchCache::answersAsFontconfig()
{
    QFETCH(QByteArray, pattern);
    FcPattern* expected = match(pattern.constData());
    QVERIFY(expected);

    FontMatchCache::setEnabled(true);
    const auto hits = FontMatchCache::hits();
    const auto misses = FontMatchCache::misses();
    FcPattern* first = match(pattern.constData());
    FcPattern* second = match(pattern.constData());
    QCOMPARE(FontMatchCache::misses(), misses + 1);
    QCOMPARE(FontMatchCache::hits(), hits + 1);
    QVERIFY(FcPatternEqual(first, expected));
    QVERIFY(FcPatternEqual(second, expected));
    // Each caller owns the pattern it gets.
    QVERIFY(first != second);
    FcPatternDestroy(first);
    FcPatternDestroy(second);
    FcPatternDestroy(expected);

    // A different question is not answered from this one.
    FcPattern* other = match((pattern + ":slant=100").constData());
    QCOMPARE(FontMatchCache::misses(), misses + 2);
    FcPatternDestroy(other);
}

void TestFontMatchCache::anAnswerChangedByItsCallerIsNotKept()
{
    FontMatchCache::setEnabled(true);
    FcPattern* expected = match("DejaVu Serif");
    QVERIFY(expected);
    FcPattern* changed = match("DejaVu Serif");
    FcPatternDel(changed, FC_FILE);
    FcPatternAddString(changed, FC_FAMILY, reinterpret_cast<const FcChar8*>("Changed"));
    FcPattern* again = match("DejaVu Serif");
    QVERIFY(FcPatternEqual(again, expected));
    FcPatternDestroy(again);
    FcPatternDestroy(changed);
    FcPatternDestroy(expected);
}

void TestFontMatchCache::aFontsOwnFileIsMatchedAnew()
{
    FcPattern* found = match("DejaVu Sans");
    FcChar8* file = nullptr;
    QCOMPARE(FcPatternGetString(found, FC_FILE, 0, &file), FcResultMatch);
    FcPattern* byFile = FcPatternCreate();
    FcPatternAddString(byFile, FC_FILE, file);
    FcPatternAddDouble(byFile, FC_PIXEL_SIZE, 14);

    FontMatchCache::setEnabled(true);
    const auto hits = FontMatchCache::hits();
    const auto misses = FontMatchCache::misses();
    for (int i = 0; i < 2; ++i) {
        FcResult result = FcResultNoMatch;
        FcPattern* answer = FcFontMatch(nullptr, byFile, &result);
        QVERIFY(answer);
        FcPatternDestroy(answer);
    }
    // Set-ups of a font engine each ask about their own file once: those are passed on.
    QCOMPARE(FontMatchCache::hits(), hits);
    QCOMPARE(FontMatchCache::misses(), misses);
    FcPatternDestroy(byFile);
    FcPatternDestroy(found);
}

void TestFontMatchCache::anotherConfigurationIsAskedAnew()
{
    FontMatchCache::setEnabled(true);
    FcPattern* current = match("DejaVu Sans");
    FcConfig* fresh = FcInitLoadConfigAndFonts();
    QVERIFY(fresh);
    const auto misses = FontMatchCache::misses();
    FcPattern* answer = match("DejaVu Sans", fresh);
    QCOMPARE(FontMatchCache::misses(), misses + 1);
    QVERIFY(FcPatternEqual(answer, current));
    FcPatternDestroy(answer);
    FcPatternDestroy(current);
    // The cache holds the configuration it answered for until it is cleared.
    FontMatchCache::setEnabled(false);
    FcConfigDestroy(fresh);
}

QTEST_MAIN(TestFontMatchCache)
#include "tst_font_match_cache.moc"
