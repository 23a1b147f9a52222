/*
 * Turns the job's box list into text lines. store_boxtree_lines first derives the line gap, the
 * blank-line threshold and the least indent, then walks the boxes in list order and appends their
 * text to one growing buffer. A newline box copies the buffer into the job's text_lines and
 * empties it; the end of the walk stores what is left. The line table and the mean width must
 * therefore be set beforehand. getTextLine reads the stored strings, which belong to the list
 * until free_textlines releases them.
 */
#include "pipeline/lines.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/box.h"
#include "core/fatal.h"
#include "core/unicode.h"
#include "pipeline/detect.h"
#include "pipeline/pitch.h"

namespace {

constexpr int LINE_BUFFER_START = 1024;
constexpr int LINE_BUFFER_STEP = 512;
constexpr int FALLBACK_GAP = 8;         // median gap when the table gives none
constexpr int FALLBACK_THRESHOLD = 12;  // blank-line threshold with it

// HTML marks: red for unrecognised and doubtful characters, blue for fair ones.
constexpr const char* RED_FONT = "<font color=#ff0000 >";
constexpr const char* BLUE_FONT = "<font color=#0000ff >";
constexpr const char* END_FONT = "</font>";
constexpr int RED_MAX_WEIGHT = 95;
constexpr int BLUE_MAX_WEIGHT = 98;

void* c_realloc(void* block, std::size_t size) { return std::realloc(block, size); }

// Used for the line buffer and the stored copies. Both are released with std::free, so a
// replacement must return blocks that std::free accepts.
line_allocator allocate = c_realloc;

// The one line buffer of a build, reused for every line.
struct line_buffer {
  char* text = nullptr;
  int capacity = 0;

  line_buffer() = default;
  line_buffer(const line_buffer&) = delete;
  line_buffer& operator=(const line_buffer&) = delete;
  ~line_buffer() { std::free(text); }

  // Appending may move the block, so the returned pointer has to replace the old one.
  void append(const char* piece) { text = append_to_line(text, piece, &capacity); }
  void append_blanks(int n) {
    if (n > 0) append(std::string(static_cast<std::size_t>(n), ' ').c_str());
  }
  void clear() { std::memset(text, 0, static_cast<std::size_t>(capacity)); }
};

// Appends a copy of the text as the next string of the list.
void store_line(list* lines, const char* text) {
  // The buffer is reused for the next line, so the list gets a block of its own.
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(allocate(nullptr, size));
  if (!copy) out_of_memory();
  std::memcpy(copy, text, size);
  if (list_app(lines, copy) == 0) return;
  std::free(copy);
  out_of_memory();
}

// The HTML colour of a recognised character by its best weight, or null.
const char* weight_colour(int weight) {
  if (weight <= RED_MAX_WEIGHT) return RED_FONT;
  if (weight <= BLUE_MAX_WEIGHT) return BLUE_FONT;
  return nullptr;
}

struct line_builder {
  job_record* job;
  int mode;
  int gap;        // median line gap G
  int threshold;  // blank-line threshold T
  int indent;     // least line indent I
  line_buffer buffer;
  int column = 0;  // pieces written on the current line
  int stored = 0;

  bool html() const { return job->out_format == HTML; }

  // Blank lines for the vertical gap above line L, then the line is stored.
  void end_line(const box& b) {
    const text_line_table& t = job->lines;
    const int L = b.line;
    if (L > 0 && L < t.line_count && L < MAXlines) {
      // With a threshold of 14, a gap of 8 and 30 rows between the two lines, r runs 16, 8, 0 and
      // two newlines are added. The gap must be positive or the loop would not end;
      // store_boxtree_lines sees to that.
      for (int r = t.m2[L] - t.m3[L - 1] - threshold; r > 0; r -= gap) buffer.append("\n");
    }
    store();
    buffer.clear();
    column = 0;
  }

  void store() {
    store_line(&job->text_lines, buffer.text);
    stored++;
  }

  void space(const box& b) {
    if (job->mX == 0) return;
    // A box with x1 - x0 = 30 and a mean width of 10 gives 30 / 20 + 1 = 2 blanks.
    const int n = (b.x1 - b.x0) / (2 * job->mX) + 1;
    if (n <= 0) return;
    buffer.append_blanks(n);
    column += n;
  }

  // One blank per mean character width between the line's skew-corrected
  // left edge and the least indent of the page.
  void indentation(const box& b) {
    // Only the first piece of a line is indented; a space box that has already written blanks also
    // rules it out.
    if (column != 0 || job->mX == 0) return;
    const text_line_table& t = job->lines;
    const int zone_x0 = b.line >= 0 && b.line < t.line_count && b.line < MAXlines ? t.x0[b.line] : 0;
    const long long offset = static_cast<long long>(b.x0 - zone_x0) +
                             skew_shift(b.y0, t.dy, job->page.x) - indent;
    // An offset of 90 with a mean width of 15 gives 6 blanks; an offset below one mean width, or a
    // negative one, gives none.
    const long long k = offset / job->mX;
    if (k <= 0) return;
    buffer.append_blanks(static_cast<int>(k));
    column += static_cast<int>(k);
  }

  void unrecognised(const box& b) {
    const charcode code = (mode & MODE_NO_COMPARE) ? NOT_RECOGNIZED : b.ac;
    if (html()) buffer.append(RED_FONT);
    buffer.append(decode(code, job->out_format));
    if (html()) buffer.append(END_FONT);
  }

  void recognised(const box& b) {
    // A character without candidates has weight 0 and so is marked red. In HTML, 95 is still red,
    // 96 to 98 are blue and 99 has no mark.
    const int weight = b.cand_count > 0 ? b.cand_weight[0] : 0;
    const char* colour = html() ? weight_colour(weight) : nullptr;
    if (colour) buffer.append(colour);
    buffer.append(decode(b.c, job->out_format));
    if (colour) buffer.append(END_FONT);
  }

  void character(box& b) {
    indentation(b);
    // The box's own string takes precedence over its code. It is freed once written, and the
    // pointer is cleared so that nothing uses it again.
    if (b.object) {
      buffer.append(b.object);
      column += static_cast<int>(std::strlen(b.object));
      std::free(b.object);
      b.object = nullptr;
    } else if (b.c == NOT_RECOGNIZED || b.c == 0) {
      unrecognised(b);
    } else {
      recognised(b);
    }
    column++;
  }

  void add(box& b) {
    switch (b.c) {
      case '\n': end_line(b); break;
      case ' ': space(b); break;
      default: character(b); break;
    }
  }
};

}  // namespace

// Returns the buffer to use from now on, and the caller must drop its old pointer. A capacity of 0
// or less means there is no buffer yet, so the pointer passed in is ignored. Null or empty text
// changes nothing.
char* append_to_line(char* buffer, const char* text, int* capacity) {
  if (!text || !*text) {
    std::fprintf(stderr, "\n#BUG: appending 0 to a line makes no sence!");
    return buffer;
  }
  char* block = *capacity <= 0 ? nullptr : buffer;  // no buffer yet
  if (*capacity < 0) *capacity = 0;
  const long long length = block ? static_cast<long long>(std::strlen(block)) : 0;
  const long long needed = length + static_cast<long long>(std::strlen(text)) + 1;
  // The steps first, then one reallocation: the buffer is valid whenever
  // the run ends here.
  int grown = *capacity;
  // Growth starts as soon as the text would fill the buffer exactly: with a capacity of 1024,
  // needed = 1024 already leads to 1536. The test before each step keeps the sum within int.
  while (needed >= grown) {
    if (grown > INT_MAX - LINE_BUFFER_STEP) out_of_memory();
    grown += LINE_BUFFER_STEP;
  }
  if (grown != *capacity) {
    block = static_cast<char*>(allocate(block, static_cast<std::size_t>(grown)));
    if (!block) out_of_memory();
    *capacity = grown;
  }
  // The count includes the terminating zero of text.
  std::memcpy(block + length, text, static_cast<std::size_t>(needed - length));
  return block;
}

int calc_median_gap(const text_line_table* t) {
  const int count = t->line_count < MAXlines ? t->line_count : MAXlines;
  if (count < 2) return 0;
  int d[MAXlines];
  const int n = count - 1;
  for (int i = 0; i < n; i++) d[i] = t->m2[i + 1] - t->m3[i];
  std::qsort(d, static_cast<std::size_t>(n), sizeof(int), intcompare);
  // For an even number of gaps this is the upper of the middle two: 10, 12, 20, 40 gives 20.
  // Overlapping rows can make the result negative, which the caller handles like 0.
  return d[n / 2];
}

int get_least_line_indent(list* boxes, int page_width, int dy) {
  const bool verbose = JOB->verbose != 0;
  if (verbose) std::fprintf(stderr, "get_least_line_indent: page_width %d, dy %d\n", page_width, dy);
  // If no box counts, INT_MAX is returned.
  int least = INT_MAX;
  list_walk(boxes, [&](void* data) {
    const box* b = static_cast<const box*>(data);
    if (b->num == -1) return;
    const long long adjusted = static_cast<long long>(b->x0) + skew_shift(b->y0, dy, page_width);
    if (adjusted >= least) return;
    least = static_cast<int>(adjusted);
    if (verbose)
      std::fprintf(stderr, "Line %d,  y %d, raw indent %d, adjusted indent %d\n", b->line, b->y0, b->x0,
                   least);
  });
  if (verbose) std::fprintf(stderr, "Minimum indent is %d\n", least);
  return least;
}

void store_boxtree_lines(int mode) {
  job_record* job = JOB;
  line_builder builder{job, mode, 0, 0, 0, {}, 0, 0};
  // The buffer must exist before the walk, because clear and store use it without a null check.
  builder.buffer.text = static_cast<char*>(allocate(nullptr, LINE_BUFFER_START));
  if (!builder.buffer.text) out_of_memory();
  builder.buffer.capacity = LINE_BUFFER_START;
  builder.buffer.text[0] = '\0';
  if (job->verbose & VERBOSE_INFO) std::fprintf(stderr, "# store boxtree to lines ...");

  int gap = calc_median_gap(&job->lines);
  // A gap of 20 gives a threshold of 35, so only line distances above 35 rows produce blank lines.
  int threshold = (7 * gap) / 4;
  if (gap <= 0) {
    std::fprintf(stderr, "# Warning: non-positive median line gap of %d\n", gap);
    gap = FALLBACK_GAP;
    threshold = FALLBACK_THRESHOLD;
  }
  builder.gap = gap;
  builder.threshold = threshold;
  builder.indent = get_least_line_indent(&job->boxes, job->page.x, job->lines.dy);

  list_walk(&job->boxes, [&](void* data) { builder.add(*static_cast<box*>(data)); });
  // The last line need not end in a newline box, so it is stored here. Even an empty box list thus
  // yields one line, an empty one.
  builder.store();

  if (job->verbose & VERBOSE_INFO) std::fprintf(stderr, "... %d lines\n", builder.stored);
}

const char* getTextLine(int n) {
  if (n < 0) return nullptr;
  const list_element* e = JOB->text_lines.first;
  // Walks from the first line on each call; an n past the end gives null.
  for (int i = 0; e && i < n; i++) e = e->next;
  return e ? static_cast<const char*>(e->data) : nullptr;
}

// Null restores the default. The previous allocator is returned so that a caller can put it back.
line_allocator set_line_allocator(line_allocator a) {
  const line_allocator old = allocate;
  allocate = a ? a : c_realloc;
  return old;
}

void free_textlines() {
  list_and_data_free(&JOB->text_lines, [](void* line) { std::free(line); });
}
