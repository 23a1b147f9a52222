#include "patterns/barcode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/codes.h"
#include "core/list.h"
#include "engine/measures.h"

namespace {

// Code 128: bar and space widths in modules of the values 0..106, bar
// first; the stop (106) has a seventh element.
constexpr const char* code128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  //   0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  //  10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  //  20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  //  30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  //  40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  //  50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  //  60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  //  70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  //  80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  //  90
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",                              // 100
    nullptr};
constexpr int CODE128_VALUES = 107;
constexpr int CODE128_STOP = 106;
constexpr int CODE128_START_A = 103;

// Start values 103..105 and the code sets they select.
constexpr char code128_start_set[] = {'A', 'B', 'C'};

// Highest value a code set writes as the character value + 32.
struct code_set_text {
  char set;
  int last_printable;
};
constexpr code_set_text code128_printable[] = {{'A', 63}, {'B', 94}};

// EAN/UPC: element widths of the digits 0..9 in the odd-parity set (space
// first), then 0..9 in the even-parity set. Index j is digit j mod 10.
constexpr const char* codeUPC[] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",
                                   "1123", "1222", "2212", "1141", "2311", "1321", "4111", "2131", "3121", "2113",
                                   nullptr};
constexpr int UPC_ENTRIES = 20;
constexpr const char* UPC_MIDDLE_GUARD = "1111";

// Code 39: the character, then its 5 bars and 4 spaces ('-' wide, '.' narrow).
constexpr const char* code39[] = {
    "1-...-.-..", "2.-..-.-..", "3--....-..", "4..-.-.-..", "5-.-...-..", "6.--...-..", "7...--.-..",
    "8-..-..-..", "9.-.-..-..", "0..--..-..", "A-...-..-.", "B.-..-..-.", "C--.....-.", "D..-.-..-.",
    "E-.-....-.", "F.--....-.", "G...--..-.", "H-..-...-.", "I.-.-...-.", "J..--...-.", "K-...-...-",
    "L.-..-...-", "M--......-", "N..-.-...-", "O-.-.....-", "P.--.....-", "Q...--...-", "R-..-....-",
    "S.-.-....-", "T..--....-", "U-...--...", "V.-..--...", "W--...-...", "X..-.--...", "Y-.-..-...",
    "Z.--..-...", "-...---...", ".-..-.-...", " .-.-.-...", "*..--.-...", "$.....---.", "/.....--.-",
    "+.....-.--", "%......---", nullptr};

constexpr int BARCODE_MIN_BARS = 6;
constexpr std::size_t OBJECT_SIZE = 128;
constexpr const char* BARCODE_TEXT = "<!-- barcode? -->";

// Sum of the elements 0 .. 2n-2 (the last element is always 0).
long long total_width(const int* widths, int n) {
  long long total = 0;
  for (int i = 0; i < 2 * n - 1; ++i) total += widths[i];
  return total;
}

// The module counts as one text, each count in decimal.
std::string module_text(const int* m, int count) {
  std::string text;
  for (int j = 0; j < count; ++j) text += std::to_string(m[j]);
  return text;
}

// First table index whose string contains the text; entries when none.
int table_hit(const char* const* table, int entries, const std::string& text) {
  for (int i = 0; i < entries; ++i)
    if (std::strstr(table[i], text.c_str())) return i;
  return entries;
}

// First table index agreeing with the text in at least agree of its first
// length positions; entries when none.
int near_match(const char* const* table, int entries, const std::string& text, int length, int agree) {
  for (int i = 0; i < entries; ++i) {
    int same = 0;
    for (int j = 0; j < length && table[i][j]; ++j) same += j < static_cast<int>(text.size()) && table[i][j] == text[j];
    if (same >= agree) return i;
  }
  return entries;
}

// One Code 128 symbol read into modules: bars rounded up from a quarter,
// spaces from a quarter short of the next module.
struct symbol128 {
  std::string text;
  int value;  // table value, or -1 when unreadable
  int near;   // near match of an unreadable symbol
};

symbol128 read_symbol128(const int* e) {
  long long sum = 0;
  for (int j = 0; j < 6; ++j) sum += e[j];
  const double unit = static_cast<double>(sum) / 11.0;
  int m[6];
  int bars = 0, spaces = 0;
  for (int j = 0; j < 6; ++j) {
    const double rounding = j % 2 == 0 ? 0.25 : 0.75;
    m[j] = unit > 0 ? static_cast<int>(e[j] / unit + rounding) : 0;  // an empty symbol reads as zeros
    (j % 2 == 0 ? bars : spaces) += m[j];
  }
  symbol128 s{module_text(m, 6), -1, CODE128_VALUES};
  const bool valid_sums = bars + spaces == 11 && bars % 2 == 0 && spaces % 2 == 1;
  const int hit = valid_sums ? table_hit(code128, CODE128_VALUES, s.text) : CODE128_VALUES;
  if (hit < CODE128_VALUES) s.value = hit;
  else s.near = near_match(code128, CODE128_VALUES, s.text, 6, 5);
  return s;
}

char code128_set_of_start(int v) {
  const int index = v - CODE128_START_A;
  return index >= 0 && index < static_cast<int>(sizeof code128_start_set) ? code128_start_set[index] : 0;
}

bool code128_prints_as_character(char set, int v) {
  for (const code_set_text& p : code128_printable)
    if (p.set == set) return v <= p.last_printable;
  return false;
}

// Ink width of a box on its middle row, from both sides inward.
long long ink_width(const pixmap* page, const box* b, int cs) {
  const int ym = (b->y0 + b->y1) / 2;
  const int span = b->x1 - b->x0;
  const int a = loop(page, b->x1, ym, span, cs, paper, LEFT);
  const int c = loop(page, b->x0, ym, span, cs, paper, RIGHT);
  return static_cast<long long>(span) - a - c + 1;
}

// A box that may be one bar of a barcode: unnamed or a picture, inside the
// page and more than 20 rows high.
bool bar_shaped(const job_record* job, const box* b) {
  if (b->c != NOT_RECOGNIZED && b->c != PICTURE) return false;
  if (b->x0 < 0 || b->y0 < 0 || b->x1 > job->page.x || b->y1 > job->page.y) return false;
  return static_cast<long long>(b->y1) - b->y0 > 19;
}

// |a - b|: how far apart two rows lie.
long long abs_difference(long long a, long long b) { return a > b ? a - b : b - a; }

// A group of bars growing from its first bar.
struct bar_group {
  long long left, right, top, bottom;
  long long left_top, left_bottom;    // the leftmost bar
  long long right_top, right_bottom;  // the rightmost bar
  long long w;                        // ink width of the first bar
  long long d;                        // width of the first bar + 2
  std::unordered_set<const box*> members;
  std::vector<box*> joined;  // in joining order, the first bar not included
};

bool rows_agree(const box* b, long long top, long long bottom) {
  const long long h = static_cast<long long>(b->y1) - b->y0 + 1;
  return abs_difference(b->y0, top) < h / 16 + 4 && abs_difference(b->y1, bottom) < h / 4;
}

bool lines_up(const bar_group& g, const box* b) {
  return rows_agree(b, g.top, g.bottom) || (rows_agree(b, g.left_top, g.left_bottom) && b->x0 <= g.left) ||
         (rows_agree(b, g.right_top, g.right_bottom) && b->x0 >= g.right);
}

// A bar-shaped box, not yet in the group, tall and thin against the group's
// first bar, near the group and lined up with it.
bool fits_group(const job_record* job, const bar_group& g, const box* b) {
  if (g.members.count(b) || !bar_shaped(job, b)) return false;
  const bool tall_and_thin = static_cast<long long>(b->y1) - b->y0 > 8 * g.w && static_cast<long long>(b->x1) - b->x0 < 5 * g.w;
  const bool near = b->x0 > g.left - 12 * g.d && b->x1 < g.right + 12 * g.d;
  return tall_and_thin && near && lines_up(g, b);
}

void add_bar(bar_group& g, box* b) {
  if (b->x0 < g.left) {
    g.left = b->x0;
    g.left_top = b->y0;
    g.left_bottom = b->y1;
  }
  if (b->x1 > g.right) {
    g.right = b->x1;
    g.right_top = b->y0;
    g.right_bottom = b->y1;
  }
  if (b->y0 < g.top) g.top = b->y0;
  if (b->y1 > g.bottom) g.bottom = b->y1;
  g.members.insert(b);
  g.joined.push_back(b);
}

bar_group grow_group(job_record* job, box* first, long long w) {
  bar_group g{first->x0, first->x1, first->y0, first->y1, first->y0, first->y1, first->y0, first->y1,
              w, static_cast<long long>(first->x1) - first->x0 + 2, {first}, {}};
  for (bool grew = true; grew;) {
    grew = false;
    list_walk(&job->boxes, [&](void* data) {
      box* b = static_cast<box*>(data);
      if (!fits_group(job, g, b)) return;
      add_bar(g, b);
      grew = true;
    });
  }
  return g;
}

void set_object_text(box* b) {
  std::free(b->object);
  b->object = static_cast<char*>(std::malloc(OBJECT_SIZE));
  if (b->object) std::snprintf(b->object, OBJECT_SIZE, "%s", BARCODE_TEXT);
}

// The group becomes one PICTURE box in place of its first bar.
void make_barcode(job_record* job, box* first, const bar_group& g) {
  for (box* b : g.joined) {
    list_del(&job->boxes, b);
    free_box(b);
  }
  first->x0 = static_cast<int>(g.left);
  first->x1 = static_cast<int>(g.right);
  first->y0 = static_cast<int>(g.top);
  first->y1 = static_cast<int>(g.bottom);
  first->c = PICTURE;
  const int bars = static_cast<int>(g.joined.size()) + 1;
  if (job->verbose) {
    const int ym = (first->y0 + first->y1) / 2;
    if (num_cross(first->x0, first->x1, ym, ym, &job->page, job->cs) != bars)
      std::fprintf(stderr, "# barcode trouble: number of bars was %3d\n", bars);
    std::fprintf(stderr, "# barcode at %d %d size %lld %lld", first->x0, first->y0, g.right - g.left + 1,
                 g.bottom - g.top + 1);
  }
  set_object_text(first);
  decode_barcode(first);
  if (job->verbose) std::fputc('\n', stderr);
}

}  // namespace

int detect_barcode(job_record* job) {
  if (!job) return 0;
  list_walk(&job->boxes, [job](void* data) {
    box* first = static_cast<box*>(data);
    if (!bar_shaped(job, first)) return;
    const long long w = ink_width(&job->page, first, job->cs);
    if (16 * w >= static_cast<long long>(first->y1) - first->y0) return;
    const bar_group g = grow_group(job, first, w);
    if (g.joined.size() + 1 >= static_cast<std::size_t>(BARCODE_MIN_BARS)) make_barcode(job, first, g);
  });
  return 0;
}

int decode_barcode(box* b) {
  const pixmap* image = b->image ? b->image : &JOB->page;
  const int cs = JOB->cs;
  const int ym = (b->y0 + b->y1) / 2;
  const long long W = static_cast<long long>(b->x1) - b->x0 + 1;
  const int n = num_cross(b->x0, b->x1, ym, ym, image, cs);
  std::fprintf(stderr, " bars=%3d w=%4lld", n, W);
  if (n < 1) return 0;  // no bar on the row: nothing to measure
  const std::size_t count = 2 * static_cast<std::size_t>(n);
  int* widths = static_cast<int*>(std::malloc(count * sizeof(int)));
  if (!widths) return -1;
  const int whole = static_cast<int>(W);
  int x = b->x0 - loop(image, b->x0, ym, 8, cs, ink, LEFT);
  x += loop(image, x, ym, whole, cs, paper, RIGHT);
  int rest = whole;
  for (std::size_t i = 0; i < count; ++i) {
    widths[i] = loop(image, x, ym, rest, cs, i % 2 == 0 ? ink : paper, RIGHT);
    x += widths[i];
    rest -= widths[i];
  }
  widths[count - 1] = 0;
  const long long bars = n;
  if ((bars - 1) % 3 == 0 && bars > 9 && W >= (11 * bars - 11) / 3 + 2) decode_code128(widths, n);
  if (bars % 2 == 0 && bars > 7 && W >= (7 * bars - 42) / 2 + 11 && ((bars - 6) / 2) % 2 == 0) decode_UPC(widths, n);
  if (bars % 5 == 0 && bars > 14) decode_39(widths, n);
  std::free(widths);
  return 0;
}

int decode_code128(const int* widths, int n) {
  const long long bars = n;
  if ((bars - 1) % 3 != 0 || bars <= 9) return 0;
  const long long total = total_width(widths, n);
  if (total < (11 * bars - 11) / 3 + 2) return 0;
  if (2LL * widths[0] < 3LL * widths[1] || 2LL * widths[0] < 3LL * widths[2]) return 0;
  const int symbols = (n - 1) / 3;
  std::fprintf(stderr, " code128 base=%.2f chars=%2d ", 3.0 * static_cast<double>(total) / static_cast<double>(11 * bars - 5),
               symbols - 3);
  long long check = 0;
  char set = 'A';
  for (int k = 0; k < symbols; ++k) {
    const symbol128 s = read_symbol128(widths + 6 * static_cast<std::size_t>(k));
    if (s.value < 0) {
      std::fprintf(stderr, " %s=%02d? ", s.text.c_str(), s.near);
      continue;
    }
    const int v = s.value;
    if (k == 0) {
      check = v;
      set = code128_set_of_start(v);
      if (set) std::fprintf(stderr, " start%c ", set);
      else std::fprintf(stderr, " %s=%02d ", s.text.c_str(), v);
    } else if (k < symbols - 2) {
      check += static_cast<long long>(v) * k;
      if (code128_prints_as_character(set, v)) std::fputc(v + 32, stderr);
      else std::fprintf(stderr, ",%02d", v);
    } else if (k == symbols - 2) {
      std::fprintf(stderr, " crc:%02lld=%02d", check % 103, v);
    } else if (v == CODE128_STOP) {
      std::fprintf(stderr, " stop=%02d", CODE128_STOP);
    } else {
      std::fprintf(stderr, " %s=%02d", s.text.c_str(), v);
    }
  }
  return 0;
}

namespace {

// Each guard element lies within half again of the narrowest and no less
// than two thirds of the widest start guard element.
bool guard_fits(int e, long long mn, long long mx) { return 2LL * e <= 3 * mn && 3LL * e >= 2 * mx; }

bool upc_guards_fit(const int* widths, int n) {
  long long mn = widths[0], mx = widths[0];
  for (int i = 1; i < 3; ++i) {
    if (widths[i] < mn) mn = widths[i];
    if (widths[i] > mx) mx = widths[i];
  }
  const int guards[] = {0, 1, 2, 2 * n - 2, 2 * n - 3, 2 * n - 4};
  for (int i : guards)
    if (!guard_fits(widths[i], mn, mx)) return false;
  return true;
}

}  // namespace

int decode_UPC(const int* widths, int n) {
  const long long bars = n;
  if (bars % 2 != 0 || bars <= 9) return 0;
  const long long total = total_width(widths, n);
  const long long digits = (bars - 6) / 2;
  if (total < (7 * bars - 42) / 2 + 11 || digits % 2 != 0) return 0;
  if (!upc_guards_fit(widths, n)) return 0;
  const double module = 2.0 * static_cast<double>(total) / static_cast<double>(7 * bars - 20);
  std::fprintf(stderr, " UPC     base=%.2f chars=%2lld ", module, digits);
  const long long end = 2 * bars - 4;
  for (long long i = 3; i < end;) {
    int m[4];
    int sum = 0;
    for (int j = 0; j < 4; ++j) sum += m[j] = static_cast<int>(widths[i + j] / module + 0.5);
    const std::string text = module_text(m, 4);
    if (text == UPC_MIDDLE_GUARD) {
      i += 5;
      continue;
    }
    const int hit = sum == 7 ? table_hit(codeUPC, UPC_ENTRIES, text) : UPC_ENTRIES;
    if (hit < UPC_ENTRIES) std::fprintf(stderr, "%1d", hit % 10);
    else std::fprintf(stderr, " %s=%d? ", text.c_str(), near_match(codeUPC, UPC_ENTRIES, text, 4, 3) % 10);
    i += 4;
  }
  return 0;
}

namespace {

// Elements 0 .. n-2 at least t wide.
long long count_at_least(const int* widths, int n, double t) {
  long long count = 0;
  for (int i = 0; i < n - 1; ++i) count += widths[i] >= t;
  return count;
}

// The wide/narrow limit: starts at half again the narrowest element, then
// moves by whole pixels until 3n/5 of the elements 0 .. n-2 reach it.
double code39_limit(const int* widths, int n) {
  long long mn = total_width(widths, n);
  for (int i = 0; i < n - 1; ++i)
    if (widths[i] < mn) mn = widths[i];
  double t = 1.5 * static_cast<double>(mn);
  const long long quota = 3LL * n / 5;
  while (count_at_least(widths, n, t) > quota) t += 1;
  while (count_at_least(widths, n, t) < quota) t -= 1;
  return t;
}

char code39_character(const char* text) {
  for (const char* const* entry = code39; *entry; ++entry)
    if (std::memcmp(*entry + 1, text, 9) == 0) return (*entry)[0];
  return 0;
}

}  // namespace

int decode_39(const int* widths, int n) {
  if (n % 5 != 0 || n <= 14) return 0;
  const double t = code39_limit(widths, n);
  std::fprintf(stderr, " code39  base=%.2f chars=%2d ", t, n / 5);
  const long long end = 2LL * n - 3;
  for (long long i = 0; i < end; i += 10) {
    char text[10] = {};
    int wide = 0;
    for (int j = 0; j < 9; ++j) {
      const bool is_wide = 2.0 * widths[i + j] >= 3 * t;
      wide += is_wide;
      text[j % 2 == 0 ? j / 2 : 5 + j / 2] = is_wide ? '-' : '.';
    }
    const char c = wide == 3 ? code39_character(text) : 0;
    if (c) std::fputc(c, stderr);
    else std::fprintf(stderr, " %s=? ", text);
  }
  return 0;
}
