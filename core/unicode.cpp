/*
 * Two lookups on character codes: compose merges a base with an accent or other modifier into one
 * code, and decode spells a code as text in one output format. compose first finds the modifier's
 * table and then the base in it, and hands the base back when either is missing. decode picks a
 * function by format number; where a format has exceptions, they are tried before the general
 * rule. Built texts live in a small per-thread ring of buffers, while fixed ones are string
 * literals, so a caller must treat a result as short-lived and not free it.
 */
#include "core/unicode.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "core/ahead.h"

namespace {

// ---------------------------------------------------------------------------
// Composition: per modifier, the bases it changes and what they become.

struct composition {
  // A base that its modifier's table doesn't list stays as it is: a cedilla changes C and c, while
  // S keeps its code.
  charcode base;
  charcode result;
};

constexpr charcode DOUBLE_QUOTE = 0x22;
// As a modifier it means no accent; as a base it has a row under the macron, where a blank becomes
// the free-standing 0x02C9.
constexpr charcode BLANK = 0x20;

// The digit 0 is taken for a capital O here and in the other tables with a '0' row, so 0 with two
// dots gives 0x00D6 just as O does.
constexpr composition with_diaeresis[] = {
    {'A', 0x00C4}, {'E', 0x00CB}, {'I', 0x00CF}, {'O', 0x00D6}, {'U', 0x00DC},
    {'Y', 0x0178}, {'a', 0x00E4}, {'e', 0x00EB}, {'i', 0x00EF}, {'o', 0x00F6},
    {'u', 0x00FC}, {'y', 0x00FF}, {'0', 0x00D6},
};

// The rows for 0x00C6 and 0x00E6 allow a second step: A with modifier e gives 0x00C6, and that
// with an acute gives 0x01FC.
constexpr composition with_acute[] = {
    {'A', 0x00C1}, {'C', 0x0106}, {'E', 0x00C9}, {'G', 0x01F4}, {'I', 0x00CD},
    {'L', 0x0139}, {'N', 0x0143}, {'O', 0x00D3}, {'R', 0x0154}, {'S', 0x015A},
    {'U', 0x00DA}, {'Y', 0x00DD}, {'Z', 0x0179}, {'a', 0x00E1}, {'c', 0x0107},
    {'e', 0x00E9}, {'g', 0x01F5}, {'i', 0x00ED}, {'l', 0x013A}, {'n', 0x0144},
    {'o', 0x00F3}, {'r', 0x0155}, {'s', 0x015B}, {'u', 0x00FA}, {'y', 0x00FD},
    {'z', 0x017A}, {0x00C6, 0x01FC}, {0x00E6, 0x01FD}, {'0', 0x00D3},
};

constexpr composition with_circumflex[] = {
    {'A', 0x00C2}, {'C', 0x0108}, {'E', 0x00CA}, {'G', 0x011C}, {'H', 0x0124},
    {'I', 0x00CE}, {'J', 0x0134}, {'O', 0x00D4}, {'S', 0x015C}, {'U', 0x00DB},
    {'W', 0x0174}, {'Y', 0x0176}, {'a', 0x00E2}, {'c', 0x0109}, {'e', 0x00EA},
    {'g', 0x011D}, {'h', 0x0125}, {'i', 0x00EE}, {'j', 0x0135}, {'o', 0x00F4},
    {'s', 0x015D}, {'u', 0x00FB}, {'w', 0x0175}, {'y', 0x0177}, {'0', 0x00D4},
};

constexpr composition with_grave[] = {
    {'A', 0x00C0}, {'E', 0x00C8}, {'I', 0x00CC}, {'N', 0x01F8}, {'O', 0x00D2},
    {'U', 0x00D9}, {'a', 0x00E0}, {'e', 0x00E8}, {'i', 0x00EC}, {'n', 0x01F9},
    {'o', 0x00F2}, {'u', 0x00F9}, {'0', 0x00D2},
};

constexpr composition with_tilde[] = {
    {'A', 0x00C3}, {'I', 0x0128}, {'N', 0x00D1}, {'O', 0x00D5}, {'U', 0x0168},
    {'a', 0x00E3}, {'i', 0x0129}, {'n', 0x00F1}, {'o', 0x00F5}, {'u', 0x0169},
    {'0', 0x00D5},
};

constexpr composition with_macron[] = {
    {'A', 0x0100}, {'E', 0x0112}, {'I', 0x012A}, {'O', 0x014C}, {'U', 0x016A},
    {'Y', 0x0232}, {'a', 0x0101}, {'e', 0x0113}, {'i', 0x012B}, {'o', 0x014D},
    {'u', 0x016B}, {'y', 0x0233}, {0x00C6, 0x01E2}, {0x00E6, 0x01E3},
    {BLANK, 0x02C9},
};

constexpr composition with_cedilla[] = {
    {'C', 0x00C7}, {'c', 0x00E7},
};

constexpr composition with_caron[] = {
    {'A', 0x01CD}, {'C', 0x010C}, {'E', 0x011A}, {'I', 0x01CF}, {'O', 0x01D1},
    {'S', 0x0160}, {'U', 0x01D3}, {'Z', 0x017D}, {'a', 0x01CE}, {'c', 0x010D},
    {'e', 0x011B}, {'i', 0x01D0}, {'o', 0x01D2}, {'s', 0x0161}, {'u', 0x01D4},
    {'z', 0x017E}, {'0', 0x01D1},
};

constexpr composition with_breve[] = {
    {'A', 0x0102}, {'E', 0x0114}, {'G', 0x011E}, {'I', 0x012C}, {'O', 0x014E},
    {'U', 0x016C}, {'a', 0x0103}, {'e', 0x0115}, {'g', 0x011F}, {'i', 0x012D},
    {'o', 0x014F}, {'u', 0x016D},
};

// A dot over "i" is the letter's own dot, so "i" stays; a dot over the
// dotless i gives the letter back, and dotted punctuation gains its dot.
constexpr composition with_dot_above[] = {
    {'A', 0x0226}, {'C', 0x010A}, {'E', 0x0116}, {'G', 0x0120}, {'I', 0x0130},
    {'O', 0x022E}, {'Z', 0x017B}, {'a', 0x0227}, {'c', 0x010B}, {'e', 0x0117},
    {'g', 0x0121}, {'o', 0x022F}, {'z', 0x017C}, {',', ';'}, {'.', ':'},
    {0x0131, 'i'},
};

constexpr composition with_ring_above[] = {
    {'A', 0x00C5}, {'U', 0x016E}, {'a', 0x00E5}, {'u', 0x016F},
};

// Serves both e and E as modifier; the case of the result follows the base, so a with E gives
// 0x00E6.
constexpr composition joined_with_e[] = {
    {'A', 0x00C6}, {'a', 0x00E6}, {'O', 0x0152}, {'0', 0x0152}, {'o', 0x0153},
};

// The Latin keys don't always resemble their Greek letter: Q is theta, C is chi, X is xi, and & is
// the final sigma. J and U have no row in either case and stay Latin.
constexpr composition as_greek[] = {
    {'A', 0x0391}, {'B', 0x0392}, {'C', 0x03A7}, {'D', 0x0394}, {'E', 0x0395},
    {'F', 0x03A6}, {'G', 0x0393}, {'H', 0x0397}, {'I', 0x0399}, {'K', 0x039A},
    {'L', 0x039B}, {'M', 0x039C}, {'N', 0x039D}, {'O', 0x039F}, {'P', 0x03A0},
    {'Q', 0x0398}, {'R', 0x03A1}, {'S', 0x03A3}, {'T', 0x03A4}, {'V', 0x03A8},
    {'W', 0x03A9}, {'X', 0x039E}, {'Y', 0x03A5}, {'Z', 0x0396},
    {'a', 0x03B1}, {'b', 0x03B2}, {'c', 0x03C7}, {'d', 0x03B4}, {'e', 0x03B5},
    {'f', 0x03C6}, {'g', 0x03B3}, {'h', 0x03B7}, {'i', 0x03B9}, {'k', 0x03BA},
    {'l', 0x03BB}, {'m', 0x03BC}, {'n', 0x03BD}, {'o', 0x03BF}, {'p', 0x03C0},
    {'q', 0x03B8}, {'r', 0x03C1}, {'s', 0x03C3}, {'t', 0x03C4}, {'v', 0x03C8},
    {'w', 0x03C9}, {'x', 0x03BE}, {'y', 0x03C5}, {'z', 0x03B6},
    {'&', 0x03C2},
};

struct modifier_rule {
  charcode modifier;
  std::span<const composition> pairs;
};

constexpr modifier_rule modifier_rules[] = {
    {DIAERESIS, with_diaeresis},
    {ACUTE_ACCENT, with_acute},
    {CIRCUMFLEX_ACCENT, with_circumflex},
    {GRAVE_ACCENT, with_grave},
    {TILDE, with_tilde},
    {MACRON, with_macron},
    {CEDILLA, with_cedilla},
    {CARON, with_caron},
    {BREVE, with_breve},
    {DOT_ABOVE, with_dot_above},
    {RING_ABOVE, with_ring_above},
    {'e', joined_with_e},
    {'E', joined_with_e},
    {GREEK, as_greek},
};

const modifier_rule* find_modifier_rule(charcode modifier) {
  const auto* rule = std::find_if(std::begin(modifier_rules), std::end(modifier_rules),
                                  [&](const modifier_rule& r) { return r.modifier == modifier; });
  return rule == std::end(modifier_rules) ? nullptr : rule;
}

charcode composed(std::span<const composition> pairs, charcode base) {
  const auto pair = std::find_if(pairs.begin(), pairs.end(),
                                 [&](const composition& p) { return p.base == base; });
  // Not finding the base is no error: the accent is dropped and the bare letter is kept.
  return pair == pairs.end() ? base : pair->result;
}

// ---------------------------------------------------------------------------
// Encodings: exception tables per format, then the default rules.

// The row of a code in a table of rows with a field `code`, or null.
template <typename Row, std::size_t N>
const Row* find_row(const Row (&table)[N], charcode code) {
  // Linear search, so rows may stand in any order; of two rows with the same code the first wins.
  const Row* row = std::find_if(table, table + N, [&](const Row& r) { return r.code == code; });
  return row == table + N ? nullptr : row;
}

struct code_text {
  charcode code;
  const char* text;
};

template <std::size_t N>
const char* find_text(const code_text (&table)[N], charcode code) {
  const code_text* row = find_row(table, code);
  return row ? row->text : nullptr;
}

// Codes below 0x80 that TeX writes as commands (code 0 writes nothing).
constexpr code_text tex_ascii[] = {
    {0x00, ""},       {'#', R"(\#)"},  {'$', R"(\$)"},   {'%', R"(\%)"},
    {'&', R"(\&)"},   {'\\', R"($\backslash$)"},         {'^', R"(\^{})"},
    {'_', R"(\_)"},   {'{', R"(\{)"},  {'}', R"(\})"},   {'~', R"(\~{})"},
};

// TeX texts of 0xA0..0xFF, indexed by code - 0xA0.
constexpr const char* tex_latin1[] = {
    // 0xA0
    R"(~)", R"(!')", R"(~)", R"(\pounds)", R"(~)", R"(~)", R"(~)", R"(\S)",
    R"(")", R"(\copyright)", R"($^{\underbar{a}}$)", R"(\flqq{})", R"($\lnot$)",
    R"(\-)", R"(~)", R"(~)",
    // 0xB0
    R"($^{o}$)", R"($\pm$)", R"($^{2}$)", R"($^{3}$)", R"(\( \prime \))",
    R"($\mu$)", R"(\P)", R"($\cdot$)", R"(\,)", R"($^{1}$)",
    R"($^{\underbar{o}}$)", R"(\frqq{})", R"(\( 1\over 4 \))",
    R"(\( 1\over 2 \))", R"(\( 3\over 4 \))", R"(?')",
    // 0xC0
    R"(\`A)", R"(\'A)", R"(\^A)", R"(\~A)", R"(\"A)", R"(\AA)", R"(\AE)", R"(\C)",
    R"(\`E)", R"(\'E)", R"(\^E)", R"(\"E)", R"(\`I)", R"(\'I)", R"(\^I)", R"(\"I)",
    // 0xD0
    R"(~)", R"(\~N)", R"(\`O)", R"(\'O)", R"(\^O)", R"(\~O)", R"(\"O)", R"($\times$)",
    R"(\O)", R"(\`U)", R"(\'U)", R"(\^U)", R"(\"U)", R"(\'Y)", R"(~)", R"(\ss)",
    // 0xE0
    R"(\`a)", R"(\'a)", R"(\^a)", R"(\~a)", R"(\"a)", R"(\aa)", R"(\ae)", R"(\c)",
    R"(\`e)", R"(\'e)", R"(\^e)", R"(\"e)", R"(\`i)", R"(\'i)", R"(\^i)", R"(\"i)",
    // 0xF0
    R"(~)", R"(\~n)", R"(\`o)", R"(\'o)", R"(\^o)", R"(\~o)", R"(\"o)", R"($\div$)",
    R"(\o)", R"(\`u)", R"(\'u)", R"(\^u)", R"(\"u)", R"(\'y)", R"(~)", R"(\"y)",
};
// 96 entries, one per code from 0xA0 on; a dropped entry would shift those after it. 0xE4 takes
// entry 68, the a with two dots.
static_assert(std::size(tex_latin1) == 0x100 - 0xA0);

// Greek in TeX from 0x0391 to 0x03D6, indexed by code - 0x0391; null entries
// take the default rule.
constexpr charcode GREEK_FIRST = 0x0391;
// Null at 0x03A2 and 0x03CF falls through to the numeric form, \symbol{930} for the first; a "~"
// counts as a found text and ends the search with a TeX space.
constexpr const char* tex_greek[] = {
    // 0x0391..0x039F
    "A", "B", R"(\( \Gamma \))", R"(\( \Delta \))", "E", "Z", "H",
    R"(\( \Theta \))", "I", "K", R"(\( \Lambda \))", "M", "N", R"(\( \Xi \))", "O",
    // 0x03A0..0x03AF
    R"(\( \Pi \))", "P", nullptr, R"(\( \Sigma \))", "T", R"(\( \Upsilon \))",
    R"(\( \Phi \))", "~", R"(\( \Psi \))", R"(\( \Omega \))",
    "~", "~", "~", "~", "~", "~",
    // 0x03B0..0x03BF
    "~", R"(\( \alpha \))", R"(\( \beta \))", R"(\( \gamma \))", R"(\( \delta \))",
    R"(\( \epsilon \))", R"(\( \zeta \))", R"(\( \eta \))", R"(\( \theta \))",
    R"(\( \iota \))", R"(\( \kappa \))", R"(\( \lambda \))", R"(\( \mu \))",
    R"(\( \nu \))", R"(\( \xi \))", R"(\( \omicron \))",
    // 0x03C0..0x03CF
    R"(\( \pi \))", R"(\( \rho \))", R"(\( \varsigma \))", R"(\( \sigma \))",
    R"(\( \tau \))", R"(\( \upsilon \))", R"(\( \varphi \))", R"(\( \chi \))",
    R"(\( \psi \))", R"(\( \omega \))", "~", "~", "~", "~", "~", nullptr,
    // 0x03D0..0x03D6
    "~", R"(\( \vartheta \))", "~", "~", "~", R"(\( \phi \))", R"(\( \varpi \))",
};
constexpr charcode GREEK_LAST = 0x03D6;
// 70 entries; greek_tex checks only the code's range before it indexes, so the table must fill
// that range.
static_assert(std::size(tex_greek) == GREEK_LAST - GREEK_FIRST + 1);

// Letters with caron or breve; null takes the format's default rule.
struct caron_breve_text {
  charcode code;
  // Null for 0x0102 leads to \symbol{258} in TeX.
  const char* tex;
  const char* html;
};
constexpr caron_breve_text caron_breve[] = {
    {0x0102, nullptr, "&Abreve;"},      {0x0103, nullptr, "&abreve;"},
    {0x010C, R"(\v{C})", "&Ccaron;"},   {0x010D, R"(\v{c})", "&ccaron;"},
    {0x011A, R"(\v{E})", "&Ecaron;"},   {0x011B, R"(\v{e})", "&ecaron;"},
    {0x0160, R"(\v{S})", "&Scaron;"},   {0x0161, R"(\v{s})", "&scaron;"},
    {0x017D, R"(\v{Z})", "&Zcaron;"},   {0x017E, R"(\v{z})", "&zcaron;"},
    // HTML has no named reference for a with caron: a numeric one is written.
    {0x01CE, nullptr, nullptr},
};

// Punctuation, currency, the private codes and the ligatures, in the two
// formats that spell them out; null takes the format's default rule.
struct symbol_text {
  // Read by the ISO8859_1 and TeX decoders only; HTML has its own table, and UTF8 and ASCII test
  // the two private codes themselves. A null iso, as for 0x2011, ends as \code(2011).
  charcode code;
  const char* iso;
  const char* tex;
};
constexpr symbol_text symbols[] = {
    {0x2010, "-", "-"},
    {0x2011, nullptr, "~"},
    {0x2012, "--", "--"},
    {0x2013, "--", "--"},
    {0x2014, "---", "---"},
    {0x2015, nullptr, "~"},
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
    {NOT_RECOGNIZED, "_", R"(\_)"},
    {PICTURE, "(PICTURE)", "(PICTURE)"},
    {0xFB00, "ff", "ff"},
    {0xFB01, "fi", "fi"},
    {0xFB02, "fl", "fl"},
    {0xFB03, "ffi", "ffi"},
    {0xFB04, "ffl", "ffl"},
    {0xFB05, "st", "st"},
    {0xFB06, "st", "st"},
};

// HTML texts that replace the default rules.
constexpr code_text html_own[] = {
    {0x00, ""},
    {0x0A, "<br />"},
    {0x0C, "<br />"},
    {0x0D, "<br />"},
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {0xA0, "<nobr />"},
    {0x20AC, "&euro;"},
    {NOT_RECOGNIZED, "_"},
    {PICTURE, "<!--PICTURE-->"},
};

// HTML entity names of 0xA1..0xFF, indexed by code - 0xA1.
constexpr const char* html_latin1[] = {
    "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect",
    "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr",
    "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil",
    "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig",
    "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
    "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide",
    "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
};
// 95 bare names without the & and ; that decode_html adds. 0xE9 takes entry 72, eacute.
static_assert(std::size(html_latin1) == 0x100 - 0xA1);

// The ring of result slots: each call takes the next slot and clears its
// first bytes, so a built text survives the next seven calls (of its thread).
constexpr int SLOT_COUNT = 8;
// Holds the longest numeric form of a 16-bit code, \symbol{65535}, which needs 14 characters and
// the terminator. snprintf would cut a longer text instead of running into the next slot.
constexpr int SLOT_SIZE = 32;
// One ring per thread, so concurrent calls don't overwrite each other; a built text is lost when
// its thread ends.
thread_local char bbuf[SLOT_COUNT][SLOT_SIZE];
thread_local int bbuf_position;

char* next_slot() {
  // Moves on before use: from the initial 0 the first call takes slot 1, and after slot 7 comes
  // slot 0.
  bbuf_position = (bbuf_position + 1) % SLOT_COUNT;
  char* slot = bbuf[bbuf_position];
  slot[0] = slot[1] = slot[2] = 0;
  return slot;
}

// Callers pass codes up to 0xFF only, since the cast keeps just the low byte.
const char* one_byte(char* slot, charcode code) {
  slot[0] = static_cast<char>(code);
  slot[1] = 0;
  return slot;
}

const char* formatted(char* slot, const char* format, unsigned value) {
  std::snprintf(slot, SLOT_SIZE, format, value);
  return slot;
}

bool in_range(charcode code, charcode first, charcode last) {
  return code >= first && code <= last;
}

const char* symbol_iso(charcode code) {
  const symbol_text* row = find_row(symbols, code);
  // Null covers both a missing row and a row without a text for this format; the caller treats
  // them alike.
  return row ? row->iso : nullptr;
}

const char* symbol_tex(charcode code) {
  const symbol_text* row = find_row(symbols, code);
  return row ? row->tex : nullptr;
}

const char* caron_breve_tex(charcode code) {
  const caron_breve_text* row = find_row(caron_breve, code);
  return row ? row->tex : nullptr;
}

const char* caron_breve_html(charcode code) {
  const caron_breve_text* row = find_row(caron_breve, code);
  return row ? row->html : nullptr;
}

const char* greek_tex(charcode code) {
  // The range test must come first: for a code outside it the index would leave the table.
  return in_range(code, GREEK_FIRST, GREEK_LAST) ? tex_greek[code - GREEK_FIRST] : nullptr;
}

const char* decode_iso8859_1(char* slot, charcode code) {
  // Codes up to 0xFF are written as the Latin-1 byte itself, control codes included; beyond them
  // 0x20AC gives EUR and 0x0102 gives \code(0102).
  if (code <= 0xFF) return one_byte(slot, code);
  if (const char* text = symbol_iso(code)) return text;
  return formatted(slot, R"(\code(%04x))", code);
}

const char* decode_tex(char* slot, charcode code) {
  // The exceptions come before the printable range, because # and $ lie within it and would be
  // written raw, with their special meaning in TeX.
  if (const char* text = find_text(tex_ascii, code)) return text;
  if (in_range(code, 32, 126)) return one_byte(slot, code);
  if (in_range(code, 0xA0, 0xFF)) return tex_latin1[code - 0xA0];
  if (const char* text = caron_breve_tex(code)) return text;
  if (const char* text = greek_tex(code)) return text;
  if (const char* text = symbol_tex(code)) return text;
  return formatted(slot, R"(\symbol{%u})", code);
}

const char* decode_html(char* slot, charcode code) {
  // The characters &, < and > must be caught before the printable range, or a browser would read
  // them as markup. 0xA0 is caught here too, as the entity names start at 0xA1.
  if (const char* text = find_text(html_own, code)) return text;
  if (in_range(code, 32, 126)) return one_byte(slot, code);
  if (in_range(code, 0xA1, 0xFF)) {
    std::snprintf(slot, SLOT_SIZE, "&%s;", html_latin1[code - 0xA1]);
    return slot;
  }
  if (const char* text = caron_breve_html(code)) return text;
  return formatted(slot, "&#%u;", code);
}

const char* decode_sgml(char* slot, charcode code) {
  // No exceptions: A becomes the numeric reference 65, and the private codes are written as
  // numbers as well.
  return formatted(slot, "&#%u;", code);
}

// UTF-8 of a 16-bit code. A lone surrogate is not a character and has no
// valid UTF-8 form, so it is written as the replacement character.
const char* decode_utf8(char* slot, charcode code) {
  // The private codes have readable texts and must be caught before the arithmetic below would
  // encode them as characters.
  if (code == NOT_RECOGNIZED) return "_";
  if (code == PICTURE) return "(PICTURE)";
  constexpr charcode REPLACEMENT_CHARACTER = 0xFFFD;
  if (in_range(code, 0xD800, 0xDFFF)) code = REPLACEMENT_CHARACTER;
  auto* out = reinterpret_cast<unsigned char*>(slot);
  if (code < 0x80) {
    out[0] = code;
    out[1] = 0;
  } else if (code < 0x800) {
    // Two bytes carrying five and six bits: 0xE9 becomes C3 A9.
    out[0] = 0xC0 + (code >> 6);
    out[1] = 0x80 + (code & 0x3F);
    out[2] = 0;
  } else {
    // Three bytes carrying four, six and six bits: 0x20AC becomes E2 82 AC. A 16-bit code never
    // needs a fourth byte.
    out[0] = 0xE0 + (code >> 12);
    out[1] = 0x80 + ((code >> 6) & 0x3F);
    out[2] = 0x80 + (code & 0x3F);
    // next_slot cleared three bytes only, so without this terminator the rest of an older, longer
    // text could follow.
    out[3] = 0;
  }
  return slot;
}

const char* decode_ascii(char* slot, charcode code) {
  if (code == NOT_RECOGNIZED) return "(?)";
  if (code == PICTURE) return "(PICTURE)";
  // The newline passes through to keep line breaks; other control codes below 32 become hex, such
  // as (0x09) for a tab.
  if (code == '\n' || in_range(code, 32, 127)) return one_byte(slot, code);
  // Two digits below 0x100 and four from there on: 0xE9 gives (0xe9), 0x20AC gives (0x20ac).
  if (code < 0x100) return formatted(slot, "(0x%02x)", code);
  return formatted(slot, "(0x%04x)", code);
}

using decoder = const char* (*)(char* slot, charcode code);
// Indexed by format number, so the order must match the constants ISO8859_1 to ASCII that -f
// stores.
constexpr decoder decoders[] = {
    decode_iso8859_1,  // ISO8859_1
    decode_tex,        // TeX
    decode_html,       // HTML
    decode_sgml,       // SGML
    decode_utf8,       // UTF8
    decode_ascii,      // ASCII
};

}  // namespace

// Example: for base a and a double quote as modifier, the quote is turned into DIAERESIS,
// with_diaeresis is found and 0x00E4 returned.
charcode compose(unsigned code, unsigned modifier) {
  const charcode base = static_cast<charcode>(code);
  charcode accent = static_cast<charcode>(modifier);
  // These two codes stand for no letter, so they pass unchanged whatever the modifier.
  if (base == NOT_RECOGNIZED || base == PICTURE) return base;
  if (accent == 0 || accent == BLANK) return base;
  // An apostrophe is reported but still treated as an acute accent, so e gives 0x00E9.
  if (accent == APOSTROPHE) {
    ahead::report("%s", "COMPOSE: got APOSTROPHE instead of ACUTE_ACCENT");
    accent = ACUTE_ACCENT;
  }
  if (accent == DOUBLE_QUOTE) accent = DIAERESIS;
  const modifier_rule* rule = find_modifier_rule(accent);
  if (!rule) {
    ahead::report(" COMPOSE: modifier %04x not defined\n", unsigned{accent});
    return base;
  }
  return composed(rule->pairs, base);
}

// The result is a literal or a ring slot: copy it before eight more calls on this thread. A slot
// is used up even when a literal is returned, so those calls count too.
const char* decode(unsigned code, int format) {
  char* slot = next_slot();
  // Tested before indexing; a negative or too large format number is written as UTF-8.
  const bool known_format = format >= 0 && format < static_cast<int>(std::size(decoders));
  const decoder decode_in = known_format ? decoders[format] : decode_utf8;
  return decode_in(slot, static_cast<charcode>(code));
}
