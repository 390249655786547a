// The text rules every program shares: what counts as UTF-8, how a message shows a name,
// a word or a path, and JSON strings.

#include "text/json.h"
#include "text/shown.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace text;

TEST(Utf8, OnlyWellFormedCharactersAreValid)
{
    // Each byte string is paired with whether `isValidUtf8` accepts it. The invalid ones cover
    // overlong forms, surrogates, code points past U+10FFFF, lone or missing continuation bytes,
    // and bytes that never start a character.
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"Zo\u00eb \u674e \U0001F3C0", true},
        {"\xdf\xbf\xe0\xa0\x80", true},             // U+07FF and U+0800, the edge of three bytes
        {"\xed\x9f\xbf\xee\x80\x80", true},         // U+D7FF and U+E000, either side of surrogates
        {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true}, // U+10000 and U+10FFFF
        {"\xc0\xaf", false},                        // an overlong '/'
        {"\xc1\xbf", false},
        {"\xe0\x9f\xbf", false}, // an overlong U+07FF
        {"\xf0\x8f\xbf\xbf", false},
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},   // a continuation byte alone
        {"ab\xc3", false}, // cut short
        {"\xe2\x82", false},
        {"\xe2\x28\xa1", false},
        {"\xff", false},
    };
    // `PrintToString` escapes the bytes, so a failure shows which case it was.
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, ACutKeepsWholeCharactersAndStopsAtAStrayByte)
{
    const std::string ball = "\U0001F3C0"; // four bytes
    // `wholeCharacters` keeps at most `bytes` bytes, dropping a character that would not fit
    // whole. For "🏀x", a limit of 3 keeps nothing, 4 keeps the ball, and 9 keeps all 5 bytes. It
    // also stops at a stray byte: "ab\xffcd" with 5 keeps "ab". Literals are split after a hex
    // escape because the escape would otherwise swallow the following hex digits.
    const struct {
        std::string text;
        std::size_t bytes;
        std::string kept;
    } cases[] = {
        {ball + "x", 3, ""},
        {ball + "x", 4, ball},
        {ball + "x", 9, ball + "x"},
        {"ab\xff"
         "cd",
         5, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeCharacters(c.text, c.bytes), c.kept) << c.text << " in " << c.bytes;
}

TEST(ShownText, AMessageNamesAFileByItsWholePathUnlessItIsAFlood)
{
    // Over 300 bytes, yet it is expected back whole: length alone does not trigger the cut.
    const std::string deep = "/home/" + std::string(300, 'd') + "/\u00e9t\u00e9/game.replay";
    const std::string flood(maxShownPathBytes + 500, 'x');
    const std::string ball = "\U0001F3C0"; // four bytes, a cut must not split it
    // Built to exceed `maxShownPathBytes` + 1 bytes, so it is cut. Its 2-byte "/y" head plus
    // 4-byte balls makes the cut land near a ball's middle unless the code backs off to a whole
    // one.
    std::string floodOfBalls = "/y";
    while (floodOfBalls.size() <= maxShownPathBytes + 1)
        floodOfBalls += ball;
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {"game.replay", "game.replay"},
        {deep, deep},
        {std::string(maxShownPathBytes, 'p'), std::string(maxShownPathBytes, 'p')},
        {flood + "/end.replay", "..." + (flood + "/end.replay").substr(11 + 500)},
        {"a\tb\x1b[31m\xff.replay", "a\\x09b\\x1b[31m\\xff.replay"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"}, // a C1 control
        {"\u202Eyalp\u202C.replay", "\\xe2\\x80\\xaeyalp\\xe2\\x80\\xac.replay"},
        {"a\u200Bb\u2066c\uFEFF", "a\\xe2\\x80\\x8bb\\xe2\\x81\\xa6c\\xef\\xbb\\xbf"},
        {"\u00e9\u0301\u00ad\u674e\U0001F3C0", "\u00e9\u0301\u00ad\u674e\U0001F3C0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownFileName(c.path), c.shown) << c.path.size() << " bytes";
    const std::string cut = shownFileName(floodOfBalls);
    ASSERT_TRUE(cut.starts_with("..."));
    // The tail after "..." must be whole balls: a multiple of 4 bytes, starting with one.
    EXPECT_EQ((cut.size() - 3) % ball.size(), 0u) << "a cut inside a character";
    EXPECT_EQ(cut.substr(3, ball.size()), ball);
}

TEST(ShownText, AWordAMessageQuotesIsEscapedAndCutAtAWholeCharacter)
{
    const std::string ball = "\U0001F3C0";
    const struct {
        std::string word;
        std::string shown;
    } cases[] = {
        {"--x\x1b[31m", "--x\\x1b[31m"},
        {"\x1b]2;TITLE\a", "\\x1b]2;TITLE\\x07"},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(41, 'x'), std::string(40, 'x') + "..."},
        {std::string(38, 'x') + ball, std::string(38, 'x') + "..."},
        {std::string(39, 'x') + "\xff\xfe", std::string(39, 'x') + "\\xff..."},
        {std::string(39, 'x') + "\u202E", std::string(39, 'x') + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.word, 40), c.shown) << c.word.size() << " bytes";
}

TEST(JsonString, EscapesEveryControlAndStrayByte)
{
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"say \"hi\"", "say \\\"hi\\\""},
        {"tab\there", "tab\\there"},
        {"back\\slash\nline", "back\\\\slash\\nline"},
        {"bell\x07"
         "del\x7f",
         "bell\\u0007del\\u007f"},
        {"C1 \xc2\x85 \U0001F3C0", "C1 \\u0085 \U0001F3C0"},
        {"stray \xff", "stray \\ufffd"},
        {"\uFFFD \xc0\x80", "\uFFFD \\ufffd\\ufffd"}, // an overlong NUL is two stray bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonString(c.text), "\"" + c.json + "\"") << c.json;
}

} // namespace
