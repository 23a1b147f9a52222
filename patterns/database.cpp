#include "patterns/database.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/candidates.h"
#include "core/fatal.h"
#include "core/list.h"
#include "core/output.h"
#include "core/pnm.h"

namespace {

const char* const DEFAULT_DIRECTORY = "./db/";
const char* const LIST_FILE = "db.lst";
constexpr int LIST_READ = 256;        // a db.lst line is read in pieces of at most 255 characters
constexpr int MAX_TEXT = 39;          // longest pattern text in db.lst
constexpr int ANSWER_READ = 40;       // a dialogue answer is at most 39 characters
constexpr int EXACT_ENOUGH = 5;       // a pattern this near names the box
constexpr int NAME_TRIES = 1000;      // later seconds tried for a free image name
constexpr charcode UNKNOWN_AC = 0x5F;  // "_"

const char* const TEACH_PROMPT =
    "The upper char was not recognized. Enter correct ASCII char, \"string\" or 4 to 8 digit hex unicode: ";
const char* const STORE_PROMPT = " Store the pattern? 0=no 1=into_memory 2=to_database: ";

// The patterns load_db allocated (box, its pixmap record and pixels); only
// these are released by free_db, never a taught page box.
std::vector<box*> loaded_patterns;

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

struct pixmap_release {
  void operator()(pixmap* p) const {
    std::free(p->p);
    std::free(p);
  }
};
using pixmap_ptr = std::unique_ptr<pixmap, pixmap_release>;

// The directory text as the user wrote it (with its final slash); paths are
// this text followed directly by a file name, never cut short.
std::string directory() { return JOB->db_path ? JOB->db_path : DEFAULT_DIRECTORY; }

char* copy_text(const char* text, std::size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Gives the box this text (a copy) in place of its own.
void replace_object(box* b, const char* text, std::size_t length) {
  char* copy = copy_text(text, length);
  if (!copy) return;
  std::free(b->object);
  b->object = copy;
}

// ---- db.lst lines ----

struct list_line {
  std::string name;
  charcode code = 0;
  std::string text;  // empty: no text
};

// The name runs to the first blank, tab, comma or semicolon (the line end
// belongs to it when none follows); blanks and tabs after it are skipped;
// then a quoted text, a hexadecimal code of at least four characters, or
// the single character there.
list_line parse_list_line(const char* line) {
  list_line parsed;
  const std::size_t name_end = std::strcspn(line, " \t,;");
  parsed.name.assign(line, name_end);
  const char* at = line + name_end;
  while (*at == ' ' || *at == '\t') at++;
  if (*at == '"') {
    const char* close = std::strchr(at + 1, '"');
    const std::ptrdiff_t length = close ? close - (at + 1) : 0;
    if (length >= 1 && length <= MAX_TEXT) parsed.text.assign(at + 1, static_cast<std::size_t>(length));
    return parsed;
  }
  char* end = nullptr;
  const long value = std::strtol(at, &end, 16);
  const bool hexadecimal = value != 0 && end - at >= 4;
  parsed.code = hexadecimal ? static_cast<charcode>(value & 0xFFFF) : static_cast<unsigned char>(*at);
  return parsed;
}

// A pattern file must lie in the database directory or below it: not
// empty, not absolute, no ".." component. A leading "-" is refused too, so
// the name can never read as an option of a conversion command.
bool safe_file_name(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '-') return false;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

[[noreturn]] void refuse_file_name(const std::string& name) {
  std::fprintf(stderr, "\nERROR database L%d: refused file name %s\n", __LINE__, name.c_str());
  fatal_exit(1);
}

box* make_pattern_box(pixmap* image, const list_line& parsed) {
  box* b = malloc_box(nullptr);
  if (!b) return nullptr;
  b->x0 = 0;
  b->x1 = image->x - 1;
  b->y0 = 0;
  b->y1 = image->y - 1;
  b->start_x = 1;
  b->start_y = 1;
  b->c = parsed.code;
  b->ac = UNKNOWN_AC;
  b->num = 0;
  b->line = -1;
  b->image = image;
  if (!parsed.text.empty()) {
    b->object = copy_text(parsed.text.data(), parsed.text.size());
    if (!b->object) {
      free_box(b);
      return nullptr;
    }
  }
  return b;
}

// ---- store ----

bool one_character_code(charcode c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "db_%lu.pbm" with the current second, or a later second when a file of
// that name exists already; the name is claimed by creating the file, so
// two patterns stored within one second never share an image. Empty when
// every name tried exists: no image is ever overwritten.
std::string claim_image_name(const std::string& dir) {
  const unsigned long now = static_cast<unsigned long>(std::time(nullptr));
  for (int i = 0; i < NAME_TRIES; i++) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "db_%lu.pbm", now + static_cast<unsigned long>(i));
    const std::string name = buf;
    errno = 0;
    std::FILE* f = std::fopen((dir + name).c_str(), "wbx");
    if (f) std::fclose(f);
    if (f || errno != EEXIST) return name;  // a name that cannot be created: the writer reports why
  }
  return "";
}

int write_list_line(std::FILE* lst, const std::string& name, const box* b) {
  if (b->object) return std::fprintf(lst, "%s \"%s\"\n", name.c_str(), b->object);
  if (one_character_code(b->c)) return std::fprintf(lst, "%s %c\n", name.c_str(), static_cast<char>(b->c));
  return std::fprintf(lst, "%s %04x\n", name.c_str(), static_cast<unsigned>(b->c));
}

// ---- dialogue ----

// One answer line: at most 39 characters, the line end removed; the end of
// input is the empty answer.
std::string read_answer(std::FILE* in) {
  char buf[ANSWER_READ];
  if (!std::fgets(buf, sizeof buf, in)) return "";
  std::string answer(buf);
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

enum class answer_kind { none, code, invalid };

struct answer_reading {
  answer_kind kind = answer_kind::invalid;
  charcode code = 0;
  std::string text;  // the text of a quoted answer
};

// Characters strtol takes as base 16 from the start, and the value.
long hex_prefix(const std::string& s, std::ptrdiff_t* taken) {
  char* end = nullptr;
  const long value = std::strtol(s.c_str(), &end, 16);
  *taken = end - s.c_str();
  return value;
}

answer_reading read_teaching(const std::string& answer) {
  answer_reading r;
  const std::size_t n = answer.size();
  if (n == 0 || answer == "\"\"") {
    r.kind = answer_kind::none;
    return r;
  }
  if (n == 1) {
    r.kind = answer_kind::code;
    r.code = static_cast<unsigned char>(answer[0]);
    return r;
  }
  if (n >= 3 && answer.front() == '"' && answer.back() == '"') {
    r.kind = answer_kind::code;
    r.code = PICTURE;
    r.text = answer.substr(1, n - 2);
    return r;
  }
  std::ptrdiff_t taken = 0;
  const long value = hex_prefix(answer, &taken);
  if (n == 4 || (n >= 5 && n <= 8 && taken >= 4 && taken <= 8)) {
    r.kind = answer_kind::code;
    r.code = static_cast<charcode>(value & 0xFFFF);
  }
  return r;
}

}  // namespace

int load_db() {
  const std::string dir = directory();
  if (JOB->verbose)
    std::fprintf(stderr, "# load database %s %s ... ", dir.c_str(), JOB->db_path ? JOB->db_path : "(null)");
  const std::string list_path = dir + LIST_FILE;
  file_ptr lst(std::fopen(list_path.c_str(), "r"));
  if (!lst) {
    std::fprintf(stderr, " DB %s not found\n", list_path.c_str());
    return 1;
  }
  int count = 0;
  char line[LIST_READ];
  while (!std::feof(lst.get()) && std::fgets(line, sizeof line, lst.get())) {
    const list_line parsed = parse_list_line(line);
    if (!safe_file_name(parsed.name)) refuse_file_name(parsed.name);
    pixmap_ptr image(static_cast<pixmap*>(std::malloc(sizeof(pixmap))));
    if (!image) {
      std::fprintf(stderr, "malloc error in load_db pix\n");
      break;
    }
    *image = pixmap{};
    readpgm((dir + parsed.name).c_str(), image.get(), 0);
    box* b = make_pattern_box(image.get(), parsed);
    if (!b) {
      std::fprintf(stderr, "malloc error in load_db box1\n");
      break;
    }
    image.release();
    loaded_patterns.push_back(b);
    list_app(&JOB->tmp.db_patterns, b);
    count++;
  }
  if (JOB->verbose) std::fprintf(stderr, " %d chars loaded\n", count);
  return 0;
}

int store_db(box* b) {
  const std::string dir = directory();
  if (JOB->verbose) std::fprintf(stderr, "# expand database %s ... ", dir.c_str());
  const std::string list_path = dir + LIST_FILE;
  file_ptr lst(std::fopen(list_path.c_str(), "a"));
  if (!lst) {
    std::fprintf(stderr, " could not access %s\n", list_path.c_str());
    return 1;
  }
  const std::string name = claim_image_name(dir);
  if (name.empty()) {
    std::fprintf(stderr, " no free image name in %s, pattern not stored\n", dir.c_str());
    return 3;
  }
  const std::string image_path = dir + name;
  if (JOB->verbose) std::fprintf(stderr, "add file %s to database", name.c_str());

  const int w = box_width(b), h = box_height(b);
  if (!b->image || w <= 0 || h <= 0) {
    std::remove(image_path.c_str());
    return -1;
  }
  const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  pixmap copy{static_cast<unsigned char*>(std::malloc(size)), 0, 0, 1};
  if (!copy.p) {
    std::fprintf(stderr, "\nFATAL: malloc failed, skip store_db");
    std::remove(image_path.c_str());
    return 2;
  }
  std::unique_ptr<unsigned char, decltype(&std::free)> pixels(copy.p, &std::free);
  if (copybox(b->image, b->x0, b->y0, w, h, &copy, size) != 0) {
    std::remove(image_path.c_str());
    return -1;
  }
  writepbm(image_path.c_str(), &copy);

  const bool written = write_list_line(lst.get(), name, b) >= 0;
  if (std::fclose(lst.release()) != 0 || !written) {
    std::fprintf(stderr, " could not access %s\n", list_path.c_str());
    return 1;
  }
  if (JOB->verbose) std::fprintf(stderr, " char stored\n");
  return 0;
}

int distance2(const pixmap* p1, const box* pattern, const pixmap* p2, const box* b, int cs) {
  const std::int64_t wA = box_width(pattern), hA = box_height(pattern);
  const std::int64_t wB = box_width(b), hB = box_height(b);
  if (wA <= 0 || hA <= 0 || wB <= 0 || hB <= 0) return 100;
  auto ink = [cs](const pixmap* p, std::int64_t x, std::int64_t y) {
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
    return pixel(p, static_cast<int>(x), static_cast<int>(y)) < cs;
  };

  std::int64_t good = 0, bad = 0;
  if (std::abs(wA - wB) > wA / 16 + 1 || std::abs(hA - hB) > hA / 16 + 1) bad = 1;
  if (pattern->m4 > 0 && b->m4 > 0) {
    if (2 * pattern->y1 > pattern->m3 + pattern->m4 && 2 * b->y1 < b->m3 + b->m4) bad += 128;
    if (2 * pattern->y0 > pattern->m1 + pattern->m2 && 2 * b->y0 < b->m1 + b->m2) bad += 128;
  }

  const std::int64_t sx = wA > 16 ? wA / 16 : 1, sy = hA > 32 ? hA / 32 : 1;
  const std::int64_t nxA = wA / 32 + 1, nyA = hA / 32 + 1, nxB = wB / 32 + 1, nyB = hB / 32 + 1;
  for (std::int64_t y = 0; y < hA; y += sy) {
    for (std::int64_t x = 0; x < wA; x += sx) {
      const std::int64_t ax = pattern->x0 + x, ay = pattern->y0 + y;
      const std::int64_t bx = b->x0 + x * wB / wA, by = b->y0 + y * hB / hA;
      if (ink(p1, ax, ay) == ink(p2, bx, by)) {
        good += 16;
        continue;
      }
      bad += 4;
      int k = 0;
      for (int i = -1; i <= 1; i++)
        for (int j = -1; j <= 1; j++) {
          if (i == 0 && j == 0) continue;
          if (ink(p1, ax + i * nxA, ay + j * nyA) != ink(p2, bx + i * nxB, by + j * nyB)) k++;
        }
      if (k > 1) bad += 16 * (k - 1);
    }
  }
  std::int64_t d = good + bad == 0 ? 99 : 100 * bad / (good + bad);
  d += std::abs(wA * hB - wB * hA) * 10 / (hA * hB);
  return static_cast<int>(std::min<std::int64_t>(d, 100));
}

charcode ocr_db(box* b) {
  int best = 1000;
  charcode code = NOT_RECOGNIZED;
  list* patterns = &JOB->tmp.db_patterns;
  box* best_pattern = patterns->first ? static_cast<box*>(patterns->first->data) : nullptr;
  if (patterns->count > 0) {
    if (JOB->verbose) std::fprintf(stderr, "\n DEBUG: ocr_db");
    list_walk(patterns, [&](void* data) {
      box* p = static_cast<box*>(data);
      const int d = distance2(p->image, p, b->image, b, JOB->cs);
      if (d < best) {
        best = d;
        best_pattern = p;
        code = p->c;
      }
      return best != 0;
    });
    if (JOB->verbose) {
      const char shown = code >= 0x21 && code <= 0x7E ? static_cast<char>(code) : '~';
      const char* text = best_pattern && best_pattern->object ? best_pattern->object : "";
      std::fprintf(stderr, " dist=%4d c= %c 0x%02x %s", best, shown, static_cast<unsigned>(code), text);
    }
  }
  if (best_pattern) {
    const charcode offered = best_pattern->c;
    if (offered != 0 && offered != NOT_RECOGNIZED) setac(b, offered, 100 - best);
    if (best > EXACT_ENOUGH) {
      code = NOT_RECOGNIZED;
    } else {
      if (best_pattern->object && best_pattern->object != b->object)
        replace_object(b, best_pattern->object, std::strlen(best_pattern->object));
      code = offered;
    }
  }
  if ((JOB->mode & MODE_EXTEND_DATABASE) && code == NOT_RECOGNIZED) return learn_box(b, stdin);
  return code;
}

charcode learn_box(box* b, std::FILE* answers) {
  answer_reading reading;
  for (;;) {
    out_x(b);
    std::fputs(TEACH_PROMPT, stderr);
    reading = read_teaching(read_answer(answers));
    if (reading.kind != answer_kind::invalid) break;
    std::fputs("invalid input\n", stderr);
  }
  if (reading.kind == answer_kind::none) return NOT_RECOGNIZED;
  if (!reading.text.empty()) replace_object(b, reading.text.data(), reading.text.size());

  std::fputs(STORE_PROMPT, stderr);
  const std::string store = read_answer(answers);
  const char choice = store.empty() ? '0' : store[0];
  if (choice == '1' || choice == '2') {
    b->c = reading.code;
    b->cand_count = 0;
    list_app(&JOB->tmp.db_patterns, b);
    if (choice == '2') store_db(b);
  }
  return reading.code;
}

void free_db(job_record* job) {
  list* patterns = &job->tmp.db_patterns;
  for (list_element* e = patterns->first; e; e = e->next) {
    const auto found = std::find(loaded_patterns.begin(), loaded_patterns.end(), e->data);
    if (found == loaded_patterns.end()) continue;  // a taught page box: the box list owns it
    box* b = *found;
    loaded_patterns.erase(found);
    pixmap_release{}(b->image);
    free_box(b);
  }
  list_free(patterns);
}
