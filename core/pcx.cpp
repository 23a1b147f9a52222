#include "core/pcx.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/fatal.h"

namespace {

int err = 0;      // read error flag of the PCX reader
pixmap pic;       // the image writebmp is writing
unsigned char h[1078];  // BMP header and palette

constexpr int PCX_HEADER_SIZE = 128;
constexpr std::size_t INITIAL_BUFFER = 1 << 20;  // first allocation of the page, in bytes
constexpr int PCX_PALETTE_SIZE = 768;
constexpr int PCX_PALETTE_MARK = 0x0C;
constexpr int PCX_MAX_PLANES = 4;
constexpr int PAPER = 255;
constexpr int BMP_HEAD_SIZE = 1078;
constexpr long long BMP_MAX_SIDE = 0xFFFF;  // width and height are 16-bit values
// The largest pixel count the rest of the program can index with an int,
// as for anymap pages.
constexpr long long MAX_PIXELS = INT_MAX;

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

struct buffer_releaser {
  void operator()(unsigned char* b) const { std::free(b); }
};
using buffer_ptr = std::unique_ptr<unsigned char, buffer_releaser>;

[[noreturn]] void fail(int line, const char* reason) {
  std::fprintf(stderr, "ERROR pcx L%d: %s", line, reason);
  fatal_exit(1);
}

int le16(const unsigned char* b, int offset) { return b[offset] | (b[offset + 1] << 8); }

void put_le16(unsigned char* b, int offset, unsigned value) {
  b[offset] = value & 0xFF;
  b[offset + 1] = (value >> 8) & 0xFF;
}

void put_le32(unsigned char* b, int offset, std::uint32_t value) {
  put_le16(b, offset, value & 0xFFFF);
  put_le16(b, offset + 2, value >> 16);
}

// The fields of the PCX file header that the reader uses.
struct pcx_header {
  int manufacturer, version, encoding, bits;
  int width, height, hres, vres;
  int planes, bytes_per_line, palette_kind;
};

pcx_header parse_header(const unsigned char* b) {
  pcx_header hd{};
  hd.manufacturer = b[0];
  hd.version = b[1];
  hd.encoding = b[2];
  hd.bits = b[3];
  hd.width = le16(b, 8) - le16(b, 4) + 1;
  hd.height = le16(b, 10) - le16(b, 6) + 1;
  hd.hres = le16(b, 12);
  hd.vres = le16(b, 14);
  hd.planes = b[65];
  hd.bytes_per_line = le16(b, 66);
  hd.palette_kind = b[68];
  return hd;
}

void check_header(const pcx_header& hd) {
  if (hd.manufacturer != 10) fail(28, "no ZSoft sign\n");
  if (hd.encoding > 1) fail(29, "unknown coding\n");
  if (hd.bits != 1 && hd.bits != 8) fail(31, "only 1 or 8 bits supported\n");
  if (hd.planes < 1 || hd.planes > PCX_MAX_PLANES) fail(32, "only 1 to 4 planes supported\n");
  if (hd.width < 1 || hd.height < 1) fail(33, "image size not positive\n");
  const long long values_per_line = static_cast<long long>(9 - hd.bits) * hd.bytes_per_line;
  if (values_per_line < hd.width) fail(34, "bytes per line too small for the width\n");
  if (static_cast<long long>(hd.width) * hd.height > MAX_PIXELS) fail(35, "image too large\n");
}

// Grey of every palette index when the 8-bit file carries a marked palette
// at its end; empty when it does not (indices then stay the grey values).
// Ends the run when the file is too short to hold the palette.
std::unique_ptr<unsigned char[]> read_palette(std::FILE* f) {
  unsigned char rgb[PCX_PALETTE_SIZE];
  if (std::fseek(f, -PCX_PALETTE_SIZE, SEEK_END) != 0 ||
      std::fread(rgb, 1, sizeof rgb, f) != sizeof rgb)
    fail(47, "read palette\n");
  if (std::fseek(f, -PCX_PALETTE_SIZE - 1, SEEK_END) != 0 || std::fgetc(f) != PCX_PALETTE_MARK)
    return nullptr;
  auto grey = std::make_unique<unsigned char[]>(256);
  for (int i = 0; i < 256; i++) grey[i] = (rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]) / 3;
  return grey;
}

// Decodes the pixel data at the stream position into buf (width * height).
// Each row starts as paper when it is reached, so a file that ends early
// costs no more than the rows it holds.
// The buffer grows with the rows reached, so a small file that claims a huge
// page ends at its short data instead of costing the whole allocation first.
void decode_pixels(std::FILE* f, const pcx_header& hd, buffer_ptr& buf) {
  const long long values_per_line = static_cast<long long>(9 - hd.bits) * hd.bytes_per_line;
  const int values_per_byte = hd.bits == 1 ? 8 : 1;
  const std::size_t row_size = static_cast<std::size_t>(hd.width);
  const std::size_t page_size = row_size * static_cast<std::size_t>(hd.height);
  std::size_t capacity = 0;
  for (int y = 0; y < hd.height; y++) {
    const std::size_t row_end = row_size * (static_cast<std::size_t>(y) + 1);
    if (row_end > capacity) {
      capacity = std::min(page_size, std::max(row_end, std::max(capacity * 2, INITIAL_BUFFER)));
      auto* grown = static_cast<unsigned char*>(std::realloc(buf.get(), capacity));
      if (!grown) fail(52, "no memory\n");
      buf.release();
      buf.reset(grown);
    }
    unsigned char* row = buf.get() + row_end - row_size;
    std::memset(row, PAPER, hd.width);
    for (int k = 0; k < hd.planes; k++) {
      long long x = 0;
      do {
        int c = read_b(f);
        int count = 1;
        if (hd.encoding == 1 && c >= 0xC0) {
          count = c & 0x3F;
          c = read_b(f);
        }
        if (err) {
          std::fprintf(stderr, "\nread error x=%lld y=%d\n", x, y);
          fail(66, "pixel data ended early\n");
        }
        for (int n = 0; n < count; n++) {
          for (int i = values_per_byte - 1; i >= 0; i--, x++) {
            const int value = hd.bits == 1 ? ((c >> i) & 1 ? 240 : 0) : c;
            if (x >= hd.width) continue;
            if (k == 0)
              row[x] = value;
            else
              row[x] |= (value << (k * hd.bits)) & 0xFF;
          }
        }
      } while (x < values_per_line);
    }
  }
}

}  // namespace

int read_b(std::FILE* f) {
  const int c = std::fgetc(f);
  if (std::feof(f) || std::ferror(f)) err = 1;
  return c;
}

void readpcx(const char* name, pixmap* p, int verbose) {
  err = 0;
  file_ptr f(std::fopen(name, "rb"));
  if (!f) fail(26, "open\n");

  unsigned char head[PCX_HEADER_SIZE];
  if (std::fread(head, 1, sizeof head, f.get()) != sizeof head) fail(27, "read PCX header\n");
  const pcx_header hd = parse_header(head);
  check_header(hd);

  if (verbose)
    std::fprintf(stderr,
                 "# PCX version=%d bits=%d x=%d y=%d HRes=%d VRes=%d\n"
                 "# NPlanes=%d BytesPerLine=%d Palette=%s",
                 hd.version, hd.bits, hd.width, hd.height, hd.hres, hd.vres, hd.planes,
                 hd.bytes_per_line, hd.palette_kind == 1 ? "1=color/bw" : "2=gray");

  // Only single-plane 8-bit files end with a palette; 24-bit files have none.
  std::unique_ptr<unsigned char[]> grey;
  if (hd.bits == 8 && hd.planes == 1) grey = read_palette(f.get());

  if (std::fseek(f.get(), PCX_HEADER_SIZE, SEEK_SET) != 0) fail(27, "read PCX header\n");
  const std::size_t size = static_cast<std::size_t>(hd.width) * static_cast<std::size_t>(hd.height);
  buffer_ptr buf;
  decode_pixels(f.get(), hd, buf);
  if (grey)
    for (std::size_t i = 0; i < size; i++) buf.get()[i] = grey[buf.get()[i]];

  f.reset();
  p->p = buf.release();
  p->x = hd.width;
  p->y = hd.height;
  p->bytes_per_pixel = 1;
  if (verbose) std::fprintf(stderr, "\n");
}

bmp_colour bmp_palette_entry(int i) {
  const int g = i & 0xC0;
  const bool b4 = i & 16;
  const bool b5 = i & 32;
  const int g_cleared = g & ~0x80;
  bmp_colour e;
  e.blue = (b4 ? g_cleared : g) | 0x3F;
  e.green = (b4 || b5 ? g_cleared : g) | 0x3F;
  e.red = (b5 ? g_cleared : g) | (b4 ? 64 : 0) | 0x3F;
  return e;
}

void writebmp(const char* name, pixmap p, int verbose) {
  pic = p;
  const long long width = pic.x;
  const long long height = pic.y;
  const long long row_length = (width + 3) & ~3LL;
  const long long image_size = row_length * height;
  const long long file_size = BMP_HEAD_SIZE + image_size;
  if (width < 1 || height < 1) fail(118, "image size does not fit a BMP header\n");
  // A debug image only: the page it shows is still read, so a side the
  // header cannot hold costs the image, not the run.
  if (width > BMP_MAX_SIDE || height > BMP_MAX_SIDE) {
    std::fprintf(stderr, "Warning: %s not written: %lld x %lld pixels, a BMP holds at most %lld x %lld\n", name,
                 width, height, BMP_MAX_SIDE, BMP_MAX_SIDE);
    return;
  }

  std::memset(h, 0, sizeof h);
  h[0] = 'B';
  h[1] = 'M';
  put_le32(h, 2, file_size);
  put_le32(h, 10, BMP_HEAD_SIZE);
  put_le32(h, 14, 40);
  put_le32(h, 18, width);
  put_le32(h, 22, height);
  put_le16(h, 26, 1);
  put_le16(h, 28, 8);
  put_le32(h, 34, image_size);
  put_le32(h, 38, 256);
  put_le32(h, 42, 256);
  put_le32(h, 46, 256);
  put_le32(h, 50, 256);
  for (int i = 0; i < 256; i++) {
    const bmp_colour e = bmp_palette_entry(i);
    h[54 + 4 * i] = e.blue;
    h[54 + 4 * i + 1] = e.green;
    h[54 + 4 * i + 2] = e.red;
  }

  file_ptr f(std::fopen(name, "wb"));
  if (!f) {
    std::fprintf(stderr, " error opening file\n");
    fail(119, "open\n");
  }
  if (std::fwrite(h, 1, sizeof h, f.get()) != sizeof h) fail(120, "write head\n");
  if (verbose) std::fprintf(stderr, "# write BMP x=%d y=%d\n", pic.x, pic.y);

  static const unsigned char zeros[4] = {0, 0, 0, 0};
  const std::size_t padding = width % 4 ? 4 - width % 4 : 0;
  for (long long y = height - 1; y >= 0; y--) {
    const unsigned char* row = pic.p + static_cast<std::size_t>(y) * width;
    if (std::fwrite(row, 1, width, f.get()) != static_cast<std::size_t>(width)) fail(123, "write\n");
    if (padding && std::fwrite(zeros, 1, padding, f.get()) != padding) fail(125, "write\n");
  }
  // Buffered bytes reach the file only here; a failing close loses them.
  if (std::fclose(f.release()) != 0) fail(126, "write\n");
}
