// The command line: the real program's streams and exit status, and the
// option parser's effect on the job record.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/job.h"
#include "core/tarvik.h"
#include "tests/run_support.h"

using namespace test_support;

namespace {

const std::string banner = " Optical Character Recognition --- tarvik 0.38\n";
const std::string hint = " use option -h for help\n";
const std::string usage =
    " using: tarvik [options] pnm_file_name  # use - for stdin\n"
    " options:\n"
    " -h        - get this help\n"
    " -i name   - input image file (pnm,pgm,pbm,ppm,pcx,...)\n"
    " -i -      - read PNM from stdin (djpeg -gray a.jpg | tarvik -)\n"
    " -o name   - output file  (redirection of stdout)\n"
    " -e name   - logging file (redirection of stderr)\n"
    " -x name   - progress output (file or fifo)\n"
    " -p name   - database path (including final slash, default is ./db/)\n"
    " -f fmt    - output format (ISO8859_1 TeX HTML UTF8 ASCII)\n"
    " -l num    - grey level 0<160<=255 (0 = autodetect)\n"
    " -d num    - dust_size (remove smaller clusters, -1 = autodetect)\n"
    " -s num    - spacewidth/dots (0 = autodetect)\n"
    " -v num    - verbose  [summed]\n"
    "      1      print more info\n"
    "      2      list shapes  of boxes (see -c)\n"
    "      4      list pattern of boxes (see -c)\n"
    "      8      print pattern after recognition\n"
    "     16      print line infos\n"
    "     32      debug outXX.pgm\n"
    " -c string - list of chars (_ = not recognized chars, debug)\n"
    " -C string - char filter (ex. hexdigits: 0123456789ABCDEF, only ASCII)\n"
    " -m num    - operation modes, ~ = switch off\n"
    "      2      use database (early development)\n"
    "      4      layout analysis, zoning (development)\n"
    "      8      ~ compare non recognized chars\n"
    "     16      ~ divide overlapping chars\n"
    "     32      ~ context correction\n"
    "     64      char packing (development)\n"
    "    130      extend database, prompts user (128+2, early development)\n"
    "    256      switch off the OCR engine (makes sense together with -m 2)\n"
    " -n   1      only numbers\n"
    " examples:\n"
    "\ttarvik -v 33 text1.pbm                # some infos + out30.bmp\n"
    "\ttarvik -v 7 -c _YV text1.pbm          # list unknown, Y and V chars\n"
    "\tdjpeg -pnm -gray text.jpg | tarvik -  # use jpeg-file via pipe\n"
    "\n";
const std::string unknown = "# unknown option use -h for help\n";
const std::string word_page = std::string(TARVIK_TEST_DATA) + "/fixtures/word.pgm";

// The name goes into the message unchanged, so rows with names like "%s%n" also show that a name
// is not used as a format string.
std::string missing(const std::string& name) { return "\nERROR pnm L215: opening file " + name + "\n"; }
// Without an input name the program reads stdin, which run_tarvik() leaves empty by default, so
// the first read fails.
const std::string empty_stdin = "\nERROR pnm L227: read\n";

// The banner starts with a blank and ends with a newline, so the '#' turns it into a comment line
// of its own before the options line.
std::string echo(const std::string& options) {
  return "#" + banner + "# options are: " + options + "\n";
}

// The program runs with dir as its working directory, so relative names in the rows, for input and
// for redirections, are looked up there.
run_result run_tarvik(std::vector<std::string> words, const std::string& dir, const std::string& stdin_bytes = "") {
  words.insert(words.begin(), TARVIK_BINARY);
  return run_program(words, stdin_bytes, dir);
}

bool starts_with(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

}  // namespace

// Runs that end before the page pipeline: every byte of both streams and
// the status are known.
TEST(Cli, ExactStreamsAndStatus) {
  struct row {
    std::vector<std::string> words;
    std::string err;
    int status;
  };
  // The last -l wins, but -m and -v gather bits: -m 2 -m 4 shows as 6, and -v 1 -v 32 as 33. An
  // unknown option is reported and takes no value, so the 5 after -q is a plain input name that
  // a.pgm then replaces. Help ends the parsing at once, which is why the -q behind --help goes
  // unreported.
  const row rows[] = {
      {{}, banner + hint, 0},
      {{"--help"}, banner + usage, 0},
      {{"-h"}, banner + usage, 0},
      {{"-h", "ignored.pgm"}, banner + usage, 0},
      {{"a.pgm", "--help", "-q"}, banner + usage, 0},
      {{"--helpx"}, unknown + empty_stdin, 1},
      {{"-q", "5", "a.pgm"}, unknown + missing("a.pgm"), 1},
      {{"-f", "utf8", "a.pgm"}, "Warning: unknown format (-f utf8)\n" + missing("a.pgm"), 1},
      {{"-f", "%s%n%x", "a.pgm"}, "Warning: unknown format (-f %s%n%x)\n" + missing("a.pgm"), 1},
      {{"-f"}, "Warning: unknown format (-f )\n" + empty_stdin, 1},
      {{"-v", "1", "-v", "32", "a.pgm"}, echo("-l 0 -s 0 -v 33 -c _ -m 0 -d -1 -n 0 a.pgm") + missing("a.pgm"), 1},
      {{"-v", "1"}, echo("-l 0 -s 0 -v 1 -c _ -m 0 -d -1 -n 0 -") + empty_stdin, 1},
      {{"-v", "1", "-l", "100", "-l", "120", "-m", "2", "-m", "4", "-d", "3", "-s", "7", "-n", "1", "-c", "%n", "b.pgm"},
       echo("-l 120 -s 7 -v 1 -c %n -m 6 -d 3 -n 1 b.pgm") + missing("b.pgm"), 1},
      {{"-i", "-5"}, missing("-5"), 1},
      {{"-5"}, unknown + empty_stdin, 1},
      {{"--x", "c.pgm"}, unknown + missing("c.pgm"), 1},
      {{"-", "x.pgm"}, missing("x.pgm"), 1},
      {{"x.pgm", "-"}, empty_stdin, 1},
      {{"A.PCX"}, missing("A.PCX"), 1},
      {{"-o", "no/dir/out.txt", "a.pgm"}, "stdout redirection to no/dir/out.txt failed\n" + missing("a.pgm"), 1},
      {{"-e", "no/%s%n.txt", "a.pgm"}, "stderr redirection to no/%s%n.txt failed\n" + missing("a.pgm"), 1},
      {{"-o", ""}, "stdout redirection to  failed\n" + empty_stdin, 1},
  };
  // The rows can share one directory because none of them may create a file; the check after the
  // loop depends on that, and covers the failed redirections too.
  temp_dir dir;
  for (const row& r : rows) {
    std::string shown;
    for (const std::string& w : r.words) shown += " [" + w + "]";
    SCOPED_TRACE(shown);
    const run_result got = run_tarvik(r.words, dir.path.string());
    EXPECT_EQ(got.err, r.err);
    // Even the help text goes to stderr, which keeps stdout free for recognised text.
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.status, r.status);
  }
  EXPECT_TRUE(dir.entries().empty());
}

TEST(Cli, RedirectionsMoveTheStreams) {
  struct row {
    std::vector<std::string> words;
    std::string out, err;
    // Only the files named here are compared; a row that redirects to no file leaves the map
    // empty.
    std::map<std::string, std::string> files;  // contents after the run
  };
  // Redirections act in the order given, and "-e -" sends stderr to wherever stdout points at that
  // moment. After -o out.txt both streams end in the file; before it, stderr keeps the original
  // stdout and out.txt stays empty. For the same reason a warning caused by an option ahead of -e
  // still appears on the old stderr.
  const row rows[] = {
      {{"-o", "out.txt", "-e", "-", "a.pgm"}, "", "", {{"out.txt", missing("a.pgm")}}},
      {{"-e", "-", "-o", "out.txt", "a.pgm"}, missing("a.pgm"), "", {{"out.txt", ""}}},
      {{"-e", "err.txt", "-f", "bad", "a.pgm"}, "", "", {{"err.txt", "Warning: unknown format (-f bad)\n" + missing("a.pgm")}}},
      {{"-f", "bad", "-e", "err.txt", "a.pgm"}, "", "Warning: unknown format (-f bad)\n", {{"err.txt", missing("a.pgm")}}},
      {{"-o", "-", "-e", "-", "a.pgm"}, missing("a.pgm"), "", {}},
      {{"-e", "no/dir", "-e", "-", "a.pgm"}, missing("a.pgm"), "stderr redirection to no/dir failed\n", {}},
  };
  for (const row& r : rows) {
    std::string shown;
    for (const std::string& w : r.words) shown += " [" + w + "]";
    SCOPED_TRACE(shown);
    temp_dir dir;
    // Both files start with old text, so an expected empty file proves that a redirection
    // truncates even when nothing is written to it afterwards.
    write_file(dir.file("out.txt"), "old text that the redirection replaces\n");
    write_file(dir.file("err.txt"), "old text that the redirection replaces\n");
    const run_result got = run_tarvik(r.words, dir.path.string());
    EXPECT_EQ(got.out, r.out);
    EXPECT_EQ(got.err, r.err);
    // The directory holds no a.pgm, so each row ends with the failed open, whichever stream
    // carries the message.
    EXPECT_EQ(got.status, 1);
    for (const auto& [name, contents] : r.files) EXPECT_EQ(read_file(dir.file(name)), contents) << name;
  }
}

// Runs that read a real page and go through the pipeline: the driver's own
// lines come first, the elapsed time last.
TEST(Cli, ReadsAPageAndEndsWithStatusZero) {
  temp_dir dir;
  write_file(dir.file("a.pgm"), read_file(word_page));
  // The name holds a ';' and a blank: a shell given it unquoted would end the gzip command there
  // and run touch. The row that reads this file must still get the page.
  ASSERT_TRUE(run_to_file({"gzip", "-c", word_page}, dir.file("x;touch PWNED.pgm.gz")));
  const std::string page = read_file(word_page);
  // The number after head= is the stream position behind the header: "P5\n", "163 71\n" and
  // "255\n" are 3 + 7 + 4 = 14 bytes. The rows append it, since it is -1 when the page comes
  // through a pipe.
  const std::string pnm_line = "# PNM P5 x=163 y=71 c=255 head=";
  struct row {
    std::vector<std::string> words;
    std::string stdin_bytes;
    std::string err_start;
    // True where the elapsed time must be printed, which here are the rows with -v 1.
    bool timed;
  };
  const row rows[] = {
      {{"-q", "5", "a.pgm"}, "", unknown, false},
      {{"-v", "1", "a.pgm"}, "", echo("-l 0 -s 0 -v 1 -c _ -m 0 -d -1 -n 0 a.pgm") + pnm_line + "14\n", true},
      // A pipe has no stream position: the C library gives -1.
      {{"-v", "1", "-"}, page, echo("-l 0 -s 0 -v 1 -c _ -m 0 -d -1 -n 0 -") + pnm_line + "-1\n", true},
      {{"-v", "1", "x;touch PWNED.pgm.gz"}, "",
       echo("-l 0 -s 0 -v 1 -c _ -m 0 -d -1 -n 0 x;touch PWNED.pgm.gz") +
           "# popen( gzip -cd x;touch PWNED.pgm.gz )\n" + pnm_line + "-1\n",
       true},
  };
  // The middle field must lie between 00 and 59 and the fraction must have three digits; the
  // remaining digits vary from run to run, so only their form is checked.
  const std::regex elapsed(R"(Elapsed time: [0-9]+:[0-5][0-9]:[0-9]+\.[0-9]{3}\.\n$)");
  for (const row& r : rows) {
    std::string shown;
    for (const std::string& w : r.words) shown += " [" + w + "]";
    SCOPED_TRACE(shown);
    const run_result got = run_tarvik(r.words, dir.path.string(), r.stdin_bytes);
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_TRUE(starts_with(got.err, r.err_start)) << got.err;
    EXPECT_EQ(got.err.find("ERROR"), std::string::npos) << got.err;
    // Comparing with the flag tests both directions: a quiet run that printed the time would fail
    // as well.
    EXPECT_EQ(std::regex_search(got.err, elapsed), r.timed) << got.err;
  }
  // These files could only come from the ';' in the archive's name being obeyed by a shell.
  EXPECT_FALSE(std::filesystem::exists(dir.file("PWNED.pgm.gz")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("PWNED")));
}

// A debug image whose side a BMP header cannot hold (above 65535 pixels) is
// skipped with a warning: the text and the status are those of the run
// without debug images. Both places that write one are reached: the page
// with text, and a page without ink, which stops before recognition.
TEST(Cli, DebugImageThatCannotBeABmpIsSkipped) {
  temp_dir dir;
  // One more than the 65535 that fit, so this is the smallest side that must be skipped.
  const int width = 65536;
  // The word page at the left of a page 65536 pixels wide.
  const std::string word = read_file(word_page);
  const std::string word_head = "P5\n163 71\n255\n";
  // The header's length is used below to find the pixels, so a fixture with another header must
  // stop the test here rather than shift each row.
  ASSERT_EQ(word.compare(0, word_head.size(), word_head), 0);
  std::string wide = "P5\n65536 71\n255\n";
  // Each row is 163 bytes of the word followed by 65536 - 163 = 65373 white bytes, which gives
  // exactly the width stated in the new header.
  for (int y = 0; y < 71; y++)
    wide += word.substr(word_head.size() + 163 * std::size_t(y), 163) + std::string(width - 163, '\xff');
  write_file(dir.file("wide.pgm"), wide);
  // This page is too tall rather than too wide, so the limit is tested on the other side as well.
  write_file(dir.file("blank.pgm"), "P5\n1 65536\n255\n" + std::string(65536, '\xff'));
  const auto warning = [](const char* image, const char* size) {
    return std::string("Warning: ") + image + " not written: " + size + " pixels, a BMP holds at most 65535 x 65535\n";
  };
  struct row {
    const char* page;
    bool text;
    std::vector<std::string> warnings;
  };
  // The blank page never gets as far as out30.bmp, so only the first warning can be expected for
  // it.
  const row rows[] = {
      {"wide.pgm", true, {warning("out20.bmp", "65536 x 71"), warning("out30.bmp", "65536 x 71")}},
      {"blank.pgm", false, {warning("out20.bmp", "1 x 65536")}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.page);
    // The plain run is the reference: its stdout must be matched byte for byte by the run that
    // skips its debug images.
    const run_result plain = run_tarvik({r.page}, dir.path.string());
    const run_result debug = run_tarvik({"-v", "32", r.page}, dir.path.string());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(debug.status, 0) << debug.err;
    EXPECT_EQ(debug.out, plain.out);
    // Blanks and newlines do not count as text, so the page without ink may still print empty
    // lines.
    EXPECT_EQ(plain.out.find_first_not_of(" \n") != std::string::npos, r.text) << plain.out;
    for (const std::string& w : r.warnings) EXPECT_NE(debug.err.find(w), std::string::npos) << debug.err;
    EXPECT_EQ(debug.err.find("ERROR"), std::string::npos) << debug.err;
  }
  // Only the two inputs may be left, so a skipped image must not leave an empty or partial file
  // behind either.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"blank.pgm", "wide.pgm"}));
}

// cmake --install puts the program in the prefix's bin/, where it runs on
// its own: without words it prints the banner and the hint line, status 0.
TEST(Cli, InstallPutsTheProgramInBin) {
  temp_dir dir;
  // cmake --install needs the top of the build tree, so this relies on the program being built
  // directly in that directory.
  const std::string build_dir = std::filesystem::path(TARVIK_BINARY).parent_path().string();
  const run_result installed = run_program({"cmake", "--install", build_dir, "--prefix", dir.path.string()});
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  const run_result r = run_program({dir.file("bin/tarvik")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, banner + hint);
}

namespace {

// What one call of the option parser leaves behind: the filled job and the text it wrote to
// stderr.
struct parsed {
  job_record job;
  std::string err;
};

// Parses the words into a fresh job in this process.
parsed parse(std::vector<const char*> words) {
  // The first word is the program's own name, as in main(), and is not parsed as an option.
  words.insert(words.begin(), "tarvik");
  parsed p;
  job_init(&p.job);
  testing::internal::CaptureStderr();
  // The vector has no null pointer at its end, so the count alone tells the parser where the words
  // stop; rows such as a lone "-v" depend on it. The words are string literals, so pointers to
  // them stay valid after the vector is gone.
  process_arguments(&p.job, int(words.size()), const_cast<char**>(words.data()));
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

}  // namespace

TEST(Cli, NumbersAndBitsIntoTheJob) {
  struct row {
    std::vector<const char*> words;
    // A pointer to member lets one table check different fields of the job.
    int job_record::*member;
    int expected;
  };
  // An option is known by its first letter and its value is the next word, so "-l5 7" gives 7. A
  // number is read up to the first character that does not fit: "12abc" gives 12, "- 5" gives 0.
  // Values beyond the range of int are clipped to its ends. Repeated -v joins bits, so 3 and 6
  // give 7, not 9. An unknown format leaves the earlier one in place, so HTML followed by utf8
  // stays 2.
  const row rows[] = {
      {{"-l", "100", "-l", "120"}, &job_record::cs, 120},
      {{"-l5", "7"}, &job_record::cs, 7},
      {{"-l", "abc"}, &job_record::cs, 0},
      {{"-l", "12abc"}, &job_record::cs, 12},
      {{"-l", " \t+5"}, &job_record::cs, 5},
      {{"-l", "- 5"}, &job_record::cs, 0},
      {{"-d", "-7"}, &job_record::dust_size, -7},
      {{"-d", "99999999999999999999"}, &job_record::dust_size, INT_MAX},
      {{"-d", "-99999999999999999999"}, &job_record::dust_size, INT_MIN},
      {{"-s", "2147483648"}, &job_record::spacewidth, INT_MAX},
      {{"-n", "-2147483648"}, &job_record::only_numbers, INT_MIN},
      {{"-v", "1", "-v", "32"}, &job_record::verbose, 33},
      {{"-v", "3", "-v", "6"}, &job_record::verbose, 7},
      {{"-verbose", "4"}, &job_record::verbose, 4},
      {{"-v"}, &job_record::verbose, 0},
      {{"-m", "2", "-m", "130"}, &job_record::mode, 130},
      {{"-f", "SGML"}, &job_record::out_format, 3},
      {{"-f", "ASCII"}, &job_record::out_format, 5},
      {{"-f", "HTML", "-f", "utf8"}, &job_record::out_format, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.words[0]);
    const parsed p = parse(r.words);
    EXPECT_EQ(p.job.*r.member, r.expected);
  }
}

TEST(Cli, NamesIntoTheJob) {
  struct row {
    std::vector<const char*> words;
    const char* job_record::*member;
    const char* expected;
    std::string err;
  };
  // An option that expects a value takes the next word whatever it looks like: -i accepts "-5",
  // and -l swallows x.pgm, which leaves the input name at its default "-". A missing value counts
  // as an empty string.
  const row rows[] = {
      {{"-q", "5", "a.pgm"}, &job_record::input_name, "a.pgm", unknown},
      {{"-i", "-5"}, &job_record::input_name, "-5", ""},
      {{"-5", "b.pgm"}, &job_record::input_name, "b.pgm", unknown},
      {{"a.pgm", "-"}, &job_record::input_name, "-", ""},
      {{"-l", "x.pgm"}, &job_record::input_name, "-", ""},
      {{"-c", "_YV"}, &job_record::char_list, "_YV", ""},
      {{"-C", "0123456789ABCDEF"}, &job_record::char_filter, "0123456789ABCDEF", ""},
      {{"-p", "db/"}, &job_record::db_path, "db/", ""},
      {{"-c"}, &job_record::char_list, "", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.words[0]);
    const parsed p = parse(r.words);
    EXPECT_STREQ(p.job.*r.member, r.expected);
    EXPECT_EQ(p.err, r.err);
  }
}

TEST(Cli, TimevalSubtract) {
  struct row {
    timeval later, earlier, result;
    int negative;
  };
  // The result's microseconds stay between 0 and 999999. In the second row 100 - 300 borrows a
  // second: 5.000100 - 2.000300 = 2.999800. In the third, 2500000 microseconds carry over: 5.5 -
  // 1.2 = 4.3 seconds. The return value is 1 only when the difference is negative.
  const row rows[] = {
      {{10, 500000}, {7, 154322}, {3, 345678}, 0},
      {{5, 100}, {2, 300}, {2, 999800}, 0},
      {{3, 2500000}, {1, 200000}, {4, 300000}, 0},
      {{1, 0}, {2, 0}, {-1, 0}, 1},
      {{4, 4}, {4, 4}, {0, 0}, 0},
  };
  for (const row& r : rows) {
    // Working copies keep the table intact whatever the function does with its arguments.
    timeval later = r.later, earlier = r.earlier, result{};
    EXPECT_EQ(timeval_subtract(&result, &later, &earlier), r.negative);
    EXPECT_EQ(result.tv_sec, r.result.tv_sec);
    EXPECT_EQ(result.tv_usec, r.result.tv_usec);
  }
}

TEST(Cli, PrintOutputEndsLinesByFormat) {
  struct row {
    int out_format;
    std::vector<const char*> lines;
    std::string out;
  };
  // Format 2 is HTML, the one here that puts a break before each newline, even on an empty line.
  // "%s world" must come out as it stands, since recognised text is data and not a format.
  const row rows[] = {
      {2, {"Hello", "", "%s world"}, "Hello<br />\n<br />\n%s world<br />\n"},
      {0, {"Hello", "", "%s world"}, "Hello\n\n%s world\n"},
      {4, {"x"}, "x\n"},
      {2, {}, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.out_format);
    job_record job;
    job_init(&job);
    // The global JOB is pointed at the local record for the call and put back before that record
    // is freed, so it does not keep pointing at a dead one.
    job_record* const saved = JOB;
    JOB = &job;
    job.out_format = r.out_format;
    // The list gets heap copies, and printing must leave it empty, as the checks on first and
    // count show; a second call would therefore print nothing.
    for (const char* line : r.lines) ASSERT_EQ(list_app(&job.text_lines, strdup(line)), 0);
    testing::internal::CaptureStdout();
    print_output(&job);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.out);
    EXPECT_EQ(job.text_lines.first, nullptr);
    EXPECT_EQ(job.text_lines.count, 0);
    JOB = saved;
    job_free(&job);
  }
}

// The reader is chosen by the name: ".pcx" anywhere (case-sensitive) picks
// the PCX reader, which refuses an anymap; any other name the anymap reader.
TEST(Cli, ReaderChosenByName) {
  temp_dir dir;
  const std::string page = read_file(word_page);
  // The contents are the same under all three names, so a different outcome can only come from the
  // name.
  for (const char* name : {"a.pcx.pgm", "A.PCX", "b.pgm"}) write_file(dir.file(name), page);
  struct row {
    const char* name;
    bool pcx;
  };
  for (const row r : {row{"a.pcx.pgm", true}, row{"A.PCX", false}, row{"b.pgm", false}}) {
    SCOPED_TRACE(r.name);
    const run_result got = run_tarvik({r.name}, dir.path.string());
    // Status 1 is the PCX reader turning down the anymap; "A.PCX" succeeds because upper case does
    // not select that reader.
    EXPECT_EQ(got.status, r.pcx ? 1 : 0) << got.err;
    EXPECT_EQ(got.err.find("ERROR pcx") != std::string::npos, r.pcx) << got.err;
    EXPECT_EQ(got.err.find("ERROR pnm"), std::string::npos) << got.err;
  }
}

// The same page gives the same lines in HTML and in UTF-8, each HTML line
// with "<br />" before its newline.
TEST(Cli, HtmlLinesEndWithBreak) {
  temp_dir dir;
  const run_result plain = run_tarvik({"-f", "UTF8", word_page}, dir.path.string());
  const run_result html = run_tarvik({"-f", "HTML", word_page}, dir.path.string());
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(html.status, 0);
  // Splits at newlines and drops them. A last piece without a newline is left out, and empty text
  // gives no lines.
  const auto lines = [](const std::string& text) {
    std::vector<std::string> v;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      v.push_back(text.substr(at, end - at));
    return v;
  };
  const std::vector<std::string> p = lines(plain.out), h = lines(html.out);
  // Without this, two empty outputs would pass the loop without comparing anything.
  ASSERT_FALSE(p.empty());
  ASSERT_EQ(p.size(), h.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_FALSE(p[i].ends_with("<br />")) << p[i];
    EXPECT_TRUE(h[i].ends_with("<br />")) << h[i];
  }
  // Checked separately, because lines() would silently leave out an unfinished last line.
  EXPECT_TRUE(plain.out.ends_with("\n"));
}

// Every driver operation that takes the job checks that it is given one, in
// every build type, and reports an empty one as every impossible state is
// reported.
TEST(CliDeathTest, EveryJobOperationChecksItHasAJob) {
  // In this style the child process starts the test program afresh instead of going on from a
  // fork, which is more reliable if threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    void (*call)();
  };
  const Case cases[] = {
      {"process_arguments",
       [] {
         char name[] = "tarvik", page[] = "page.pgm";
         // The words themselves are valid, so the null job is the only thing that can end this
         // call.
         char* argv[] = {name, page, nullptr};
         process_arguments(nullptr, 2, argv);
       }},
      {"mark_start", [] { mark_start(nullptr); }},
      {"mark_end", [] { mark_end(nullptr); }},
      {"read_picture", [] { read_picture(nullptr); }},
      {"print_output", [] { print_output(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pattern spans all of stderr, so nothing may be printed before or after the message. The
    // path ahead of core/tarvik.cpp and the line number are left open, as they depend on the build
    // directory and on later edits.
    EXPECT_DEATH(c.call(), "^Assertion failed: job, file [^,]*core/tarvik\\.cpp, line [0-9]+\n$");
  }
}
