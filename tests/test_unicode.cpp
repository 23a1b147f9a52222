/*
 * Checks two functions from tables of inputs and expected outputs: compose, which joins a base
 * code with a modifier into one code, and decode, which writes a code as text in a chosen format.
 * The compose tests run calls inside stderr_of, so the returned code and the printed messages are
 * checked together. Most decode tests build rows and hand them to expect_texts, while the
 * whole-range tests loop over the 16-bit codes themselves and count mismatches. decode returns
 * pointers into a ring of eight slots, so its results must be compared or copied before eight more
 * calls are made.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/unicode.h"

namespace {

// Runs the action with stderr redirected and returns what it printed. GoogleTest allows one stderr
// capture at a time, so an action must not call stderr_of itself. Assertions inside the action are
// fine: GoogleTest reports failures on stdout, so they do not mix with the captured text.
template <typename F>
std::string stderr_of(F action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

// Pads to at least four digits but does not cut wider values: 0xE9 gives "0x00E9" and 0x1E000
// gives "0x1E000". With a 32-bit unsigned the longest text is ten characters and the terminator,
// which fits the buffer.
std::string hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// ---------------------------------------------------------------------------
// compose

using pair_map = std::map<unsigned, unsigned>;

// Pairs base -> result from a string of bases and the results in its order.
pair_map zip(const std::u16string& bases, const std::vector<unsigned>& results) {
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a length
  // mismatch the loop below still stops at the shorter list, so a miscounted table fails the test
  // without reading past an end.
  EXPECT_EQ(bases.size(), results.size());
  pair_map pairs;
  // Position alone ties a base to its result, so inserting a letter in the string means inserting
  // its result at the same index. A base listed twice would keep the later result.
  for (std::size_t i = 0; i < bases.size() && i < results.size(); ++i) pairs[bases[i]] = results[i];
  return pairs;
}

// Works on its own copy of the first map, so the argument is left alone. insert skips keys already
// present: if both maps hold a key, the value from the first one wins.
pair_map with(pair_map pairs, const pair_map& more) {
  pairs.insert(more.begin(), more.end());
  return pairs;
}

// One accent with its expected behaviour. Each value in modifiers is run against the same pairs,
// so alternative spellings of a modifier, such as 0x22 beside DIAERESIS, must give identical
// results.
struct modifier_case {
  const char* name;
  std::vector<unsigned> modifiers;  // every value that acts as this modifier
  pair_map pairs;                   // everything else stays unchanged
};

// The accent pairs are Unicode's canonical compositions (NFC) of the base
// followed by the combining form of the accent: U+0308 diaeresis, U+0301
// acute, U+0302 circumflex, U+0300 grave, U+0303 tilde, U+0304 macron,
// U+0327 cedilla, U+030C caron, U+0306 breve, U+0307 dot above, U+030A ring.
std::vector<modifier_case> modifier_cases() {
  // Some pairs go beyond canonical composition. Digit '0' is treated as the letter O by several
  // accents, so '0' with diaeresis gives 0x00D6. A space with macron gives 0x02C9, and dot above
  // turns ',' into ';', '.' into ':' and dotless i (0x0131) into 'i'. The Greek string leaves out
  // J, U, j and u, which therefore must stay unchanged, and '&' stands for the final sigma 0x03C2.
  // Entries with 0x10000 added check that a modifier's bits above the low 16 are ignored.
  return {
      {"none", {0x00, 0x20, 0x10000, 0x10020}, {}},
      {"diaeresis",
       {DIAERESIS, 0x22, 0x10000 + DIAERESIS},
       with(zip(u"AEIOUYaeiouy", {0x00C4, 0x00CB, 0x00CF, 0x00D6, 0x00DC, 0x0178, 0x00E4, 0x00EB,
                                  0x00EF, 0x00F6, 0x00FC, 0x00FF}),
            {{'0', 0x00D6}})},
      {"acute",
       {ACUTE_ACCENT, 0x10000 + ACUTE_ACCENT},
       with(zip(u"ACEGILNORSUYZacegilnorsuyz\u00C6\u00E6",
                {0x00C1, 0x0106, 0x00C9, 0x01F4, 0x00CD, 0x0139, 0x0143, 0x00D3, 0x0154, 0x015A,
                 0x00DA, 0x00DD, 0x0179, 0x00E1, 0x0107, 0x00E9, 0x01F5, 0x00ED, 0x013A, 0x0144,
                 0x00F3, 0x0155, 0x015B, 0x00FA, 0x00FD, 0x017A, 0x01FC, 0x01FD}),
            {{'0', 0x00D3}})},
      {"circumflex",
       {CIRCUMFLEX_ACCENT},
       with(zip(u"ACEGHIJOSUWYaceghijosuwy",
                {0x00C2, 0x0108, 0x00CA, 0x011C, 0x0124, 0x00CE, 0x0134, 0x00D4, 0x015C, 0x00DB,
                 0x0174, 0x0176, 0x00E2, 0x0109, 0x00EA, 0x011D, 0x0125, 0x00EE, 0x0135, 0x00F4,
                 0x015D, 0x00FB, 0x0175, 0x0177}),
            {{'0', 0x00D4}})},
      {"grave",
       {GRAVE_ACCENT},
       with(zip(u"AEINOUaeinou", {0x00C0, 0x00C8, 0x00CC, 0x01F8, 0x00D2, 0x00D9, 0x00E0, 0x00E8,
                                  0x00EC, 0x01F9, 0x00F2, 0x00F9}),
            {{'0', 0x00D2}})},
      {"tilde",
       {TILDE},
       with(zip(u"AINOUainou",
                {0x00C3, 0x0128, 0x00D1, 0x00D5, 0x0168, 0x00E3, 0x0129, 0x00F1, 0x00F5, 0x0169}),
            {{'0', 0x00D5}})},
      {"macron",
       {MACRON},
       with(zip(u"AEIOUYaeiouy\u00C6\u00E6", {0x0100, 0x0112, 0x012A, 0x014C, 0x016A, 0x0232,
                                              0x0101, 0x0113, 0x012B, 0x014D, 0x016B, 0x0233,
                                              0x01E2, 0x01E3}),
            {{' ', 0x02C9}})},
      {"cedilla", {CEDILLA}, zip(u"Cc", {0x00C7, 0x00E7})},
      {"caron",
       {CARON},
       with(zip(u"ACEIOSUZaceiosuz", {0x01CD, 0x010C, 0x011A, 0x01CF, 0x01D1, 0x0160, 0x01D3,
                                      0x017D, 0x01CE, 0x010D, 0x011B, 0x01D0, 0x01D2, 0x0161,
                                      0x01D4, 0x017E}),
            {{'0', 0x01D1}})},
      {"breve",
       {BREVE},
       zip(u"AEGIOUaegiou", {0x0102, 0x0114, 0x011E, 0x012C, 0x014E, 0x016C, 0x0103, 0x0115,
                             0x011F, 0x012D, 0x014F, 0x016D})},
      {"dot above",
       {DOT_ABOVE},
       with(zip(u"ACEGIOZacegoz", {0x0226, 0x010A, 0x0116, 0x0120, 0x0130, 0x022E, 0x017B,
                                   0x0227, 0x010B, 0x0117, 0x0121, 0x022F, 0x017C}),
            {{',', ';'}, {'.', ':'}, {0x0131, 'i'}})},
      {"ring above", {RING_ABOVE}, zip(u"AUau", {0x00C5, 0x016E, 0x00E5, 0x016F})},
      {"ligature with e",
       {'e', 'E'},
       {{'A', 0x00C6}, {'a', 0x00E6}, {'O', 0x0152}, {'0', 0x0152}, {'o', 0x0153}}},
      {"greek",
       {GREEK},
       with(zip(u"ABCDEFGHIKLMNOPQRSTVWXYZabcdefghiklmnopqrstvwxyz&",
                {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x039A,
                 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A8,
                 0x03A9, 0x039E, 0x03A5, 0x0396, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6,
                 0x03B3, 0x03B7, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8,
                 0x03C1, 0x03C3, 0x03C4, 0x03C8, 0x03C9, 0x03BE, 0x03C5, 0x03B6, 0x03C2}),
            {})},
  };
}

// Every 16-bit code with every known modifier: the listed pairs compose,
// everything else (unlisted letters that Unicode could compose, "i" with a
// dot, "0" where it is not taken as "O", the private codes) stays, silently.
TEST(Compose, EveryCodeWithEveryKnownModifier) {
  for (const modifier_case& m : modifier_cases()) {
    for (unsigned modifier : m.modifiers) {
      // Names the accent and the modifier value in a failure, since the same loop body runs for
      // all of them.
      SCOPED_TRACE(std::string(m.name) + " " + hex(modifier));
      int wrong = 0;
      // One capture spans all 65536 calls, so a single comparison with the empty string afterwards
      // shows that none of them printed anything.
      const std::string messages = stderr_of([&] {
        for (unsigned code = 0; code <= 0xFFFF; ++code) {
          const auto pair = m.pairs.find(code);
          // A code without a pair is expected back as it came, which is how the test also catches
          // compositions that should not happen.
          const unsigned expected = pair == m.pairs.end() ? code : pair->second;
          const charcode got = compose(code, modifier);
          // The comparison must come first: wrong then goes up only on a mismatch. The first five
          // mismatches are reported in detail and the rest are just counted, so a broken table
          // does not flood the log with thousands of lines.
          if (got != expected && wrong++ < 5)
            ADD_FAILURE() << hex(code) << " gave " << hex(got) << ", expected " << hex(expected);
        }
      });
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(messages, "");
    }
  }
}

TEST(Compose, WidenedCodesAndPrivateCodes) {
  struct row {
    unsigned code, modifier;
    charcode expected;
  };
  // Higher bits are dropped from both arguments: 0x30000 + 'O' with 0x20000 + 'E' acts as 'O' with
  // 'E' and gives 0x0152. The private codes take no accent, and a widened one comes back as the
  // plain 16-bit code.
  const row rows[] = {
      {0x10000 + 'e', ACUTE_ACCENT, 0x00E9},
      {0x10000 + 'e', 0x10000 + ACUTE_ACCENT, 0x00E9},
      {0x30000 + 'O', 0x20000 + 'E', 0x0152},
      {NOT_RECOGNIZED, ACUTE_ACCENT, NOT_RECOGNIZED},
      {PICTURE, DIAERESIS, PICTURE},
      {0x10000 + NOT_RECOGNIZED, GREEK, NOT_RECOGNIZED},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(hex(r.code) + " " + hex(r.modifier));
    // The inner check compares the code and the outer one the printed text, so each row is tested
    // for its result and for silence with a single call of compose.
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(compose(r.code, r.modifier), r.expected); }), "");
  }
}

TEST(Compose, ApostropheNoteAndUndefinedModifiers) {
  // The whole captured text is compared, so spacing counts: this note has no line break at its
  // end, while the message for an undefined modifier starts with a space and ends with a line
  // break.
  const std::string note = "COMPOSE: got APOSTROPHE instead of ACUTE_ACCENT";
  struct row {
    unsigned code, modifier;
    charcode expected;
    std::string message;
  };
  // 0x27 is accepted in place of the acute accent, with the note as the only difference in
  // behaviour. Undefined modifiers leave the code unchanged and are named by their low 16 bits in
  // four lowercase hexadecimal digits, so 0x1ABCD is printed as "abcd". For NOT_RECOGNIZED and
  // PICTURE neither message is expected, which means these codes must be handled before the
  // modifier is looked at.
  const row rows[] = {
      {'e', 0x27, 0x00E9, note},
      {'Z', 0x27, 0x0179, note},
      {0x00E6, 0x27, 0x01FD, note},
      {'0', 0x27, 0x00D3, note},
      {'x', 0x27, 'x', note},  // also when there is no acute form
      {'e', 0x10027, 0x00E9, note},
      {NOT_RECOGNIZED, 0x27, NOT_RECOGNIZED, ""},
      {PICTURE, 0x27, PICTURE, ""},
      {'a', 0x0100, 'a', " COMPOSE: modifier 0100 not defined\n"},
      {'a', 0x1ABCD, 'a', " COMPOSE: modifier abcd not defined\n"},
      {'e', 'G', 'e', " COMPOSE: modifier 0047 not defined\n"},
      {'a', 0x21, 'a', " COMPOSE: modifier 0021 not defined\n"},
      {'o', 0x2DB, 'o', " COMPOSE: modifier 02db not defined\n"},
      {NOT_RECOGNIZED, 0x0100, NOT_RECOGNIZED, ""},
      {PICTURE, 0x0100, PICTURE, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(hex(r.code) + " " + hex(r.modifier));
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(compose(r.code, r.modifier), r.expected); }), r.message);
  }
}

// ---------------------------------------------------------------------------
// decode

struct decode_case {
  unsigned code;
  // A plain int, so that rows can also pass numbers that name no format, such as -100 or 9.
  int format;
  std::string expected;
};

// Shared checker for the decode tables. It returns void because ASSERT_NE needs that. A null
// result ends this function and skips the remaining rows, since building a string from null is
// undefined; a wrong text is reported and the loop goes on.
void expect_texts(const std::vector<decode_case>& cases) {
  for (const decode_case& c : cases) {
    SCOPED_TRACE(hex(c.code) + " in format " + std::to_string(c.format));
    // The pointer is read before the next call of decode, so reuse of the ring's slots cannot
    // disturb a table of any length.
    const char* text = decode(c.code, c.format);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), c.expected);
  }
}

TEST(Decode, DefaultRulesAndEdgesOfEveryFormat) {
  // The expected bytes and numbers follow from the code. 0x4E2D is 20013 in decimal; in UTF-8 its
  // bits split into 0100, 111000 and 101101, giving E4 B8 AD. The SGML rows show that
  // NOT_RECOGNIZED is 57344 (0xE000) and PICTURE is 57345 (0xE001), so 0x1E000 cut to 16 bits
  // becomes NOT_RECOGNIZED, and 0xE002 checks that the next code is encoded in the ordinary way.
  // The ASCII format uses two hexadecimal digits up to 0xFF and four above.
  expect_texts({
      // one accented letter in all formats
      {0xE9, ISO8859_1, "\xE9"},
      {0xE9, TeX, R"(\'e)"},
      {0xE9, HTML, "&eacute;"},
      {0xE9, SGML, "&#233;"},
      {0xE9, UTF8, "\xC3\xA9"},
      {0xE9, ASCII, "(0xe9)"},
      // a code no table knows
      {0x4E2D, ISO8859_1, R"(\code(4e2d))"},
      {0x4E2D, TeX, R"(\symbol{20013})"},
      {0x4E2D, HTML, "&#20013;"},
      {0x4E2D, SGML, "&#20013;"},
      {0x4E2D, UTF8, "\xE4\xB8\xAD"},
      {0x4E2D, ASCII, "(0x4e2d)"},
      {0xFFFF, TeX, R"(\symbol{65535})"},
      {0xFFFF, ISO8859_1, R"(\code(ffff))"},
      {0x0100, ISO8859_1, R"(\code(0100))"},
      // unknown formats are UTF-8
      {'A', 7, "A"},
      {'A', -1, "A"},
      {0xE9, 9, "\xC3\xA9"},
      {NOT_RECOGNIZED, 6, "_"},
      {PICTURE, -100, "(PICTURE)"},
      // the private codes
      {NOT_RECOGNIZED, ISO8859_1, "_"},
      {NOT_RECOGNIZED, TeX, R"(\_)"},
      {NOT_RECOGNIZED, HTML, "_"},
      {NOT_RECOGNIZED, SGML, "&#57344;"},
      {NOT_RECOGNIZED, UTF8, "_"},
      {NOT_RECOGNIZED, ASCII, "(?)"},
      {PICTURE, ISO8859_1, "(PICTURE)"},
      {PICTURE, TeX, "(PICTURE)"},
      {PICTURE, HTML, "<!--PICTURE-->"},
      {PICTURE, SGML, "&#57345;"},
      {PICTURE, UTF8, "(PICTURE)"},
      {PICTURE, ASCII, "(PICTURE)"},
      // control codes and 127
      {10, ISO8859_1, "\n"},
      {10, TeX, R"(\symbol{10})"},
      {10, HTML, "<br />"},
      {12, HTML, "<br />"},
      {13, HTML, "<br />"},
      {10, SGML, "&#10;"},
      {10, UTF8, "\n"},
      {10, ASCII, "\n"},
      {9, ASCII, "(0x09)"},
      {9, HTML, "&#9;"},
      {9, TeX, R"(\symbol{9})"},
      {13, ASCII, "(0x0d)"},
      {127, ASCII, "\x7F"},
      {127, HTML, "&#127;"},
      {127, TeX, R"(\symbol{127})"},
      {0x9F, TeX, R"(\symbol{159})"},
      {0x80, ISO8859_1, "\x80"},
      // code 0
      {0, ISO8859_1, ""},
      {0, TeX, ""},
      {0, HTML, ""},
      {0, SGML, "&#0;"},
      {0, UTF8, ""},
      {0, ASCII, "(0x00)"},
      {0, 8, ""},
      // only the low 16 bits count
      {0x10041, ISO8859_1, "A"},
      {0x10041, TeX, "A"},
      {0x10041, HTML, "A"},
      {0x10041, SGML, "&#65;"},
      {0x10041, UTF8, "A"},
      {0x10041, ASCII, "A"},
      {0x1E000, ASCII, "(?)"},
      // printable ASCII and the characters HTML replaces
      {' ', TeX, " "},
      {'<', TeX, "<"},
      {'>', TeX, ">"},
      {'"', TeX, "\""},
      {'&', HTML, "&amp;"},
      {'<', HTML, "&lt;"},
      {'>', HTML, "&gt;"},
      {'"', HTML, "\""},
      {'#', HTML, "#"},
      {'\\', HTML, "\\"},
      {0xA0, HTML, "<nobr />"},
      {0x3A9, HTML, "&#937;"},
      {0x2022, HTML, "&#8226;"},
      // ASCII hexadecimal forms
      {0xA0, ASCII, "(0xa0)"},
      {0xFF, ASCII, "(0xff)"},
      {0x0100, ASCII, "(0x0100)"},
      {0x20AC, ASCII, "(0x20ac)"},
      // UTF-8 length boundaries
      {0x7F, UTF8, "\x7F"},
      {0x80, UTF8, "\xC2\x80"},
      {0x7FF, UTF8, "\xDF\xBF"},
      {0x800, UTF8, "\xE0\xA0\x80"},
      {0xFFFF, UTF8, "\xEF\xBF\xBF"},
      // a lone surrogate has no UTF-8 form: the replacement character
      {0xD800, UTF8, "\xEF\xBF\xBD"},
      {0xDBFF, UTF8, "\xEF\xBF\xBD"},
      {0xDFFF, UTF8, "\xEF\xBF\xBD"},
      {0xDC00, 7, "\xEF\xBF\xBD"},
      {0xD7FF, UTF8, "\xED\x9F\xBF"},
      {0xE002, UTF8, "\xEE\x80\x82"},
      {0xD800, SGML, "&#55296;"},
      {0xD800, ASCII, "(0xd800)"},
  });
}

// TeX's specials below 0x80 and its texts of 0xA0..0xFF.
TEST(Decode, TexTextsOfAsciiAndLatin1) {
  // The rows for 0xA0..0xFF are complete: 32 for 0xA0..0xBF, 15 without an accent form and 49
  // accented letters make 96. Several different signs share the text "~", so a changed entry shows
  // up only in the row of its own code.
  expect_texts({
      {'#', TeX, R"(\#)"},
      {'$', TeX, R"(\$)"},
      {'%', TeX, R"(\%)"},
      {'&', TeX, R"(\&)"},
      {'\\', TeX, R"($\backslash$)"},
      {'^', TeX, R"(\^{})"},
      {'_', TeX, R"(\_)"},
      {'{', TeX, R"(\{)"},
      {'}', TeX, R"(\})"},
      {'~', TeX, R"(\~{})"},
      {'A', TeX, "A"},
      {'|', TeX, "|"},
      // 0xA0..0xBF
      {0xA0, TeX, "~"},
      {0xA1, TeX, "!'"},
      {0xA2, TeX, "~"},
      {0xA3, TeX, R"(\pounds)"},
      {0xA4, TeX, "~"},
      {0xA5, TeX, "~"},
      {0xA6, TeX, "~"},
      {0xA7, TeX, R"(\S)"},
      {0xA8, TeX, "\""},
      {0xA9, TeX, R"(\copyright)"},
      {0xAA, TeX, R"($^{\underbar{a}}$)"},
      {0xAB, TeX, R"(\flqq{})"},
      {0xAC, TeX, R"($\lnot$)"},
      {0xAD, TeX, R"(\-)"},
      {0xAE, TeX, "~"},
      {0xAF, TeX, "~"},
      {0xB0, TeX, R"($^{o}$)"},
      {0xB1, TeX, R"($\pm$)"},
      {0xB2, TeX, R"($^{2}$)"},
      {0xB3, TeX, R"($^{3}$)"},
      {0xB4, TeX, R"(\( \prime \))"},
      {0xB5, TeX, R"($\mu$)"},
      {0xB6, TeX, R"(\P)"},
      {0xB7, TeX, R"($\cdot$)"},
      {0xB8, TeX, R"(\,)"},
      {0xB9, TeX, R"($^{1}$)"},
      {0xBA, TeX, R"($^{\underbar{o}}$)"},
      {0xBB, TeX, R"(\frqq{})"},
      {0xBC, TeX, R"(\( 1\over 4 \))"},
      {0xBD, TeX, R"(\( 1\over 2 \))"},
      {0xBE, TeX, R"(\( 3\over 4 \))"},
      {0xBF, TeX, "?'"},
      // 0xC0..0xFF without an accent form
      {0xC5, TeX, R"(\AA)"},
      {0xC6, TeX, R"(\AE)"},
      {0xC7, TeX, R"(\C)"},
      {0xD0, TeX, "~"},
      {0xD7, TeX, R"($\times$)"},
      {0xD8, TeX, R"(\O)"},
      {0xDE, TeX, "~"},
      {0xDF, TeX, R"(\ss)"},
      {0xE5, TeX, R"(\aa)"},
      {0xE6, TeX, R"(\ae)"},
      {0xE7, TeX, R"(\c)"},
      {0xF0, TeX, "~"},
      {0xF7, TeX, R"($\div$)"},
      {0xF8, TeX, R"(\o)"},
      {0xFE, TeX, "~"},
      // the 49 letters with grave, acute, circumflex, tilde or diaeresis:
      // backslash, accent, base letter (from Unicode's decompositions)
      {0xC0, TeX, R"(\`A)"}, {0xC1, TeX, R"(\'A)"}, {0xC2, TeX, R"(\^A)"},
      {0xC3, TeX, R"(\~A)"}, {0xC4, TeX, R"(\"A)"}, {0xC8, TeX, R"(\`E)"},
      {0xC9, TeX, R"(\'E)"}, {0xCA, TeX, R"(\^E)"}, {0xCB, TeX, R"(\"E)"},
      {0xCC, TeX, R"(\`I)"}, {0xCD, TeX, R"(\'I)"}, {0xCE, TeX, R"(\^I)"},
      {0xCF, TeX, R"(\"I)"}, {0xD1, TeX, R"(\~N)"}, {0xD2, TeX, R"(\`O)"},
      {0xD3, TeX, R"(\'O)"}, {0xD4, TeX, R"(\^O)"}, {0xD5, TeX, R"(\~O)"},
      {0xD6, TeX, R"(\"O)"}, {0xD9, TeX, R"(\`U)"}, {0xDA, TeX, R"(\'U)"},
      {0xDB, TeX, R"(\^U)"}, {0xDC, TeX, R"(\"U)"}, {0xDD, TeX, R"(\'Y)"},
      {0xE0, TeX, R"(\`a)"}, {0xE1, TeX, R"(\'a)"}, {0xE2, TeX, R"(\^a)"},
      {0xE3, TeX, R"(\~a)"}, {0xE4, TeX, R"(\"a)"}, {0xE8, TeX, R"(\`e)"},
      {0xE9, TeX, R"(\'e)"}, {0xEA, TeX, R"(\^e)"}, {0xEB, TeX, R"(\"e)"},
      {0xEC, TeX, R"(\`i)"}, {0xED, TeX, R"(\'i)"}, {0xEE, TeX, R"(\^i)"},
      {0xEF, TeX, R"(\"i)"}, {0xF1, TeX, R"(\~n)"}, {0xF2, TeX, R"(\`o)"},
      {0xF3, TeX, R"(\'o)"}, {0xF4, TeX, R"(\^o)"}, {0xF5, TeX, R"(\~o)"},
      {0xF6, TeX, R"(\"o)"}, {0xF9, TeX, R"(\`u)"}, {0xFA, TeX, R"(\'u)"},
      {0xFB, TeX, R"(\^u)"}, {0xFC, TeX, R"(\"u)"}, {0xFD, TeX, R"(\'y)"},
      {0xFF, TeX, R"(\"y)"},
  });
}

TEST(Decode, TexGreek) {
  // Capitals that look like Latin letters are expected as that plain letter. The \symbol rows
  // 0x0390, 0x03CF and 0x03D7 lie just outside the codes that have a TeX text, and 0x03A2 is a
  // hole between the capitals; each falls back to its decimal number, so 0x03A2 gives 930.
  std::vector<decode_case> cases = {
      {0x0391, TeX, "A"}, {0x0392, TeX, "B"}, {0x0395, TeX, "E"}, {0x0396, TeX, "Z"},
      {0x0397, TeX, "H"}, {0x0399, TeX, "I"}, {0x039A, TeX, "K"}, {0x039C, TeX, "M"},
      {0x039D, TeX, "N"}, {0x039F, TeX, "O"}, {0x03A1, TeX, "P"}, {0x03A4, TeX, "T"},
      {0x03A9, TeX, R"(\( \Omega \))"},
      {0x03A2, TeX, R"(\symbol{930})"},
      {0x0390, TeX, R"(\symbol{912})"},
      {0x03CF, TeX, R"(\symbol{975})"},
      {0x03D7, TeX, R"(\symbol{983})"},
      {0x03B1, UTF8, "\xCE\xB1"},
      {0x03B1, ISO8859_1, R"(\code(03b1))"},
      {0x03B1, HTML, "&#945;"},
  };
  const std::pair<unsigned, const char*> capitals[] = {
      {0x0393, "Gamma"}, {0x0394, "Delta"}, {0x0398, "Theta"}, {0x039B, "Lambda"},
      {0x039E, "Xi"},    {0x03A0, "Pi"},    {0x03A3, "Sigma"}, {0x03A5, "Upsilon"},
      {0x03A6, "Phi"},   {0x03A8, "Psi"},   {0x03A9, "Omega"},
  };
  // The stored name gets its backslash and math delimiters here: "Gamma" becomes \( \Gamma \).
  for (const auto& [code, name] : capitals)
    cases.push_back({code, TeX, std::string(R"(\( \)") + name + R"( \))"});
  // The position in this list is the distance from 0x03B1, so the order must follow the code
  // points. Entry 17 is "varsigma" for 0x03C2, ahead of "sigma" for 0x03C3, and entry 24, "omega",
  // ends at 0x03C9. A missing name would shift every later row by one.
  const char* small[] = {"alpha", "beta",    "gamma", "delta",   "epsilon", "zeta",   "eta",
                         "theta", "iota",    "kappa", "lambda",  "mu",      "nu",     "xi",
                         "omicron", "pi",    "rho",   "varsigma", "sigma",  "tau",    "upsilon",
                         "varphi", "chi",    "psi",   "omega"};
  for (unsigned i = 0; i < std::size(small); ++i)
    cases.push_back({0x03B1 + i, TeX, std::string(R"(\( \)") + small[i] + R"( \))"});
  cases.push_back({0x03D1, TeX, R"(\( \vartheta \))"});
  cases.push_back({0x03D5, TeX, R"(\( \phi \))"});
  cases.push_back({0x03D6, TeX, R"(\( \varpi \))"});
  // These codes are expected as "~", not as the numeric \symbol form used at the edges above. The
  // two fallbacks differ, so a code moved from one group to the other must fail here.
  for (unsigned code : {0x03A7u, 0x03AAu, 0x03ABu, 0x03ACu, 0x03ADu, 0x03AEu, 0x03AFu, 0x03B0u,
                        0x03CAu, 0x03CBu, 0x03CCu, 0x03CDu, 0x03CEu, 0x03D0u, 0x03D2u, 0x03D3u,
                        0x03D4u})
    cases.push_back({code, TeX, "~"});
  expect_texts(cases);
}

// Letters with caron or breve. HTML names no entity for a with caron
// (U+01CE): it is written as a numeric reference.
TEST(Decode, LettersWithCaronOrBreve) {
  // TeX and HTML cover different letters. The breve letters have an HTML entity but only a numeric
  // form in TeX, where 0x0103 is 259; C, E, S and Z with caron have a named form in both; a with
  // caron, 0x01CE, is numeric in both, as 462.
  expect_texts({
      {0x0102, TeX, R"(\symbol{258})"}, {0x0102, HTML, "&Abreve;"},
      {0x0103, TeX, R"(\symbol{259})"}, {0x0103, HTML, "&abreve;"},
      {0x010C, TeX, R"(\v{C})"},        {0x010C, HTML, "&Ccaron;"},
      {0x010D, TeX, R"(\v{c})"},        {0x010D, HTML, "&ccaron;"},
      {0x011A, TeX, R"(\v{E})"},        {0x011A, HTML, "&Ecaron;"},
      {0x011B, TeX, R"(\v{e})"},        {0x011B, HTML, "&ecaron;"},
      {0x0160, TeX, R"(\v{S})"},        {0x0160, HTML, "&Scaron;"},
      {0x0161, TeX, R"(\v{s})"},        {0x0161, HTML, "&scaron;"},
      {0x017D, TeX, R"(\v{Z})"},        {0x017D, HTML, "&Zcaron;"},
      {0x017E, TeX, R"(\v{z})"},        {0x017E, HTML, "&zcaron;"},
      {0x01CE, TeX, R"(\symbol{462})"}, {0x01CE, HTML, "&#462;"},
      {0x01CD, HTML, "&#461;"},
      {0x010C, ISO8859_1, R"(\code(010c))"},
      {0x010C, UTF8, "\xC4\x8C"},
  });
}

TEST(Decode, PunctuationCurrencyAndLigatures) {
  // Puts the ISO 8859-1 and TeX texts of one code side by side, because this is where they differ
  // most.
  struct row {
    unsigned code;
    std::string iso, tex;
  };
  // A code can be missing from one format and present in the other: 0x2011 falls back to
  // \code(2011) in ISO 8859-1 but is "~" in TeX, while 0x2016 falls back in both. 0xFB07 is the
  // code right after the last ligature and checks that the table ends there.
  const row rows[] = {
      {0x2010, "-", "-"},
      {0x2011, R"(\code(2011))", "~"},
      {0x2012, "--", "--"},
      {0x2013, "--", "--"},
      {0x2014, "---", "---"},
      {0x2015, R"(\code(2015))", "~"},
      {0x2016, R"(\code(2016))", R"(\symbol{8214})"},
      {0x2018, "`", "`"},
      {0x2019, "'", "'"},
      {0x201A, ",", R"(\glq{})"},
      {0x201B, "~", "~"},
      {0x201C, "``", "``"},
      {0x201D, "''", "''"},
      {0x201E, ",,", R"(\glqq{})"},
      {0x201F, "~", "~"},
      {0x2020, "+", R"(\dag)"},
      {0x2021, "*", R"(\ddag)"},
      {0x2022, "*", R"($\bullet$)"},
      {0x2023, "*", R"($\blacktriangleright$)"},
      {0x2026, "...", R"(\ldots)"},
      {0x2027, "-", R"(\-)"},
      {0x2030, "%%", "~"},
      {0x2039, "<", R"(\flq{})"},
      {0x203A, ">", R"(\frq{})"},
      {0x20AC, "EUR", R"(\euro)"},
      {0xFB00, "ff", "ff"},
      {0xFB01, "fi", "fi"},
      {0xFB02, "fl", "fl"},
      {0xFB03, "ffi", "ffi"},
      {0xFB04, "ffl", "ffl"},
      {0xFB05, "st", "st"},
      {0xFB06, "st", "st"},
      {0xFB07, R"(\code(fb07))", R"(\symbol{64263})"},
  };
  std::vector<decode_case> cases;
  for (const row& r : rows) {
    // Every row becomes two cases, one for each format, so a failure names the format as well as
    // the code.
    cases.push_back({r.code, ISO8859_1, r.iso});
    cases.push_back({r.code, TeX, r.tex});
  }
  cases.push_back({0x20AC, HTML, "&euro;"});
  cases.push_back({0x20AC, SGML, "&#8364;"});
  cases.push_back({0x20AC, UTF8, "\xE2\x82\xAC"});
  cases.push_back({0xFB01, HTML, "&#64257;"});
  cases.push_back({0xFB01, UTF8, "\xEF\xAC\x81"});
  expect_texts(cases);
}

// The HTML 4 entity names of the Latin-1 range.
TEST(Decode, HtmlLatin1Entities) {
  // Runs from 0xA1 to 0xFF without gaps. 0xA0 is left out because its HTML text is not an entity
  // but "<nobr />", which the table of default rules checks.
  const std::pair<unsigned, const char*> names[] = {
      {0xA1, "iexcl"},  {0xA2, "cent"},   {0xA3, "pound"},  {0xA4, "curren"}, {0xA5, "yen"},
      {0xA6, "brvbar"}, {0xA7, "sect"},   {0xA8, "uml"},    {0xA9, "copy"},   {0xAA, "ordf"},
      {0xAB, "laquo"},  {0xAC, "not"},    {0xAD, "shy"},    {0xAE, "reg"},    {0xAF, "macr"},
      {0xB0, "deg"},    {0xB1, "plusmn"}, {0xB2, "sup2"},   {0xB3, "sup3"},   {0xB4, "acute"},
      {0xB5, "micro"},  {0xB6, "para"},   {0xB7, "middot"}, {0xB8, "cedil"},  {0xB9, "sup1"},
      {0xBA, "ordm"},   {0xBB, "raquo"},  {0xBC, "frac14"}, {0xBD, "frac12"}, {0xBE, "frac34"},
      {0xBF, "iquest"}, {0xC0, "Agrave"}, {0xC1, "Aacute"}, {0xC2, "Acirc"},  {0xC3, "Atilde"},
      {0xC4, "Auml"},   {0xC5, "Aring"},  {0xC6, "AElig"},  {0xC7, "Ccedil"}, {0xC8, "Egrave"},
      {0xC9, "Eacute"}, {0xCA, "Ecirc"},  {0xCB, "Euml"},   {0xCC, "Igrave"}, {0xCD, "Iacute"},
      {0xCE, "Icirc"},  {0xCF, "Iuml"},   {0xD0, "ETH"},    {0xD1, "Ntilde"}, {0xD2, "Ograve"},
      {0xD3, "Oacute"}, {0xD4, "Ocirc"},  {0xD5, "Otilde"}, {0xD6, "Ouml"},   {0xD7, "times"},
      {0xD8, "Oslash"}, {0xD9, "Ugrave"}, {0xDA, "Uacute"}, {0xDB, "Ucirc"},  {0xDC, "Uuml"},
      {0xDD, "Yacute"}, {0xDE, "THORN"},  {0xDF, "szlig"},  {0xE0, "agrave"}, {0xE1, "aacute"},
      {0xE2, "acirc"},  {0xE3, "atilde"}, {0xE4, "auml"},   {0xE5, "aring"},  {0xE6, "aelig"},
      {0xE7, "ccedil"}, {0xE8, "egrave"}, {0xE9, "eacute"}, {0xEA, "ecirc"},  {0xEB, "euml"},
      {0xEC, "igrave"}, {0xED, "iacute"}, {0xEE, "icirc"},  {0xEF, "iuml"},   {0xF0, "eth"},
      {0xF1, "ntilde"}, {0xF2, "ograve"}, {0xF3, "oacute"}, {0xF4, "ocirc"},  {0xF5, "otilde"},
      {0xF6, "ouml"},   {0xF7, "divide"}, {0xF8, "oslash"}, {0xF9, "ugrave"}, {0xFA, "uacute"},
      {0xFB, "ucirc"},  {0xFC, "uuml"},   {0xFD, "yacute"}, {0xFE, "thorn"},  {0xFF, "yuml"},
  };
  std::vector<decode_case> cases;
  // The names are stored bare and get their "&" and ";" here, so 0xE9 is compared with "&eacute;".
  for (const auto& [code, name] : names) cases.push_back({code, HTML, std::string("&") + name + ";"});
  expect_texts(cases);
}

// The UTF-8 of every code agrees with the C library's converter; a lone
// surrogate, which has no UTF-8 form, gives the replacement character.
TEST(Decode, Utf8AgreesWithTheCLibraryConverter) {
  // Naming the byte order in "UCS-2LE" makes the input independent of the machine, and matches the
  // low-byte-first array filled in the loop.
  iconv_t converter = iconv_open("UTF-8", "UCS-2LE");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  int wrong = 0;
  // Starts at 1 because decode gives an empty C string for code 0, while the converter would write
  // one zero byte.
  for (unsigned code = 1; code <= 0xFFFF; ++code) {
    // These two codes have texts of their own, "_" and "(PICTURE)", in place of their UTF-8 bytes.
    if (code == NOT_RECOGNIZED || code == PICTURE) continue;
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The converter cannot turn a lone surrogate into UTF-8, so the replacement character 0xFFFD
    // is converted in its place and yields the bytes decode should give.
    const unsigned character = surrogate ? 0xFFFD : code;
    // Low byte first: 0x20AC is stored as AC 20.
    char in[2] = {static_cast<char>(character & 0xFF), static_cast<char>(character >> 8)};
    char out[8] = {};
    char* in_at = in;
    char* out_at = out;
    // iconv advances both pointers and lowers both counts as it works, so all four are set afresh
    // for each code. Afterwards out_at marks the end of the output, which is why the expected
    // string is built from out up to out_at.
    std::size_t in_left = sizeof in, out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1))
        << hex(code);
    const std::string expected(out, out_at);
    const std::string got = decode(code, UTF8);
    if (got != expected && wrong++ < 5) ADD_FAILURE() << hex(code);
  }
  iconv_close(converter);
  EXPECT_EQ(wrong, 0);
}

// Whole-range rules: ISO 8859-1 is the identity below 256, SGML is always
// a decimal reference, and no text outgrows its slot.
TEST(Decode, WholeRangeRules) {
  int wrong = 0;
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    // Code 0 is excluded because decode returns an empty string for it, while std::string(1,
    // char(0)) has length one. The check for SGML below has no such exception: it holds for 0 and
    // for the private codes too.
    if (code >= 1 && code <= 0xFF && std::string(decode(code, ISO8859_1)) != std::string(1, char(code)))
      ++wrong;
    if (std::string(decode(code, SGML)) != "&#" + std::to_string(code) + ";") ++wrong;
    // Includes -1 and 6, which name no format and take the UTF-8 path. The limit of 32 counts the
    // terminator, so the longest text allowed has 31 characters.
    for (int format = -1; format <= 6; ++format)
      if (std::strlen(decode(code, format)) >= 32) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// Eight results stay intact, whatever kind of text the calls between give;
// the ninth call reuses the slot of the first.
TEST(Decode, RingKeepsEightResults) {
  // Takes the slot that the ninth call must come back to. Exactly seven more calls follow before
  // anything is compared, so an extra decode call anywhere in this test would shift the count and
  // break it.
  const char* first = decode(0x4E2D, SGML);
  const char* texts[7];
  // The calls mix fixed texts, such as "_" and "---", with built ones, such as "(0x012c)" for 300.
  // Each kind must use up one slot; if a fixed text did not, the ninth call would not land on the
  // first result.
  texts[0] = decode(NOT_RECOGNIZED, UTF8);
  texts[1] = decode('x', HTML);
  texts[2] = decode(0x2014, ISO8859_1);
  texts[3] = decode(0x20AC, UTF8);
  texts[4] = decode(0xE9, HTML);
  texts[5] = decode(0x03A9, TeX);
  texts[6] = decode(300, ASCII);
  EXPECT_STREQ(first, "&#20013;");
  EXPECT_STREQ(texts[0], "_");
  EXPECT_STREQ(texts[1], "x");
  EXPECT_STREQ(texts[2], "---");
  EXPECT_STREQ(texts[3], "\xE2\x82\xAC");
  EXPECT_STREQ(texts[4], "&eacute;");
  EXPECT_STREQ(texts[5], R"(\( \Omega \))");
  EXPECT_STREQ(texts[6], "(0x012c)");
  // Writes over the slot of the first call, so the old pointer now reads the new text. Callers may
  // therefore hold a result across at most seven further calls.
  const char* ninth = decode(7, SGML);
  EXPECT_STREQ(ninth, "&#7;");
  EXPECT_STREQ(first, "&#7;");
}

}  // namespace
