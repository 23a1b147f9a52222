// The pattern database: db.lst lines of every form loaded from a folder made
// in the test, the sampled distance, naming boxes after patterns, the
// learning dialogue with answers from a stream, bad databases, and the real
// program teaching, storing and reusing patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "engine/candidates.h"
#include "patterns/database.h"
#include "pipeline_page.h"
#include "tests/run_support.h"

namespace {

using pipeline_test::page_job;
using test_support::temp_dir;

const std::string TEACH_PROMPT =
    "The upper char was not recognized. Enter correct ASCII char, \"string\" or 4 to 8 digit hex unicode: ";
const std::string STORE_PROMPT = " Store the pattern? 0=no 1=into_memory 2=to_database: ";

// A plain PBM of w x h pixels, all black.
std::string solid_pbm(int w, int h) {
  std::string s = "P1\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; y++) s += std::string(static_cast<std::size_t>(w), '1') + "\n";
  return s;
}

std::vector<box*> patterns_of(job_record& job) {
  std::vector<box*> out;
  for (list_element* e = job.tmp.db_patterns.first; e; e = e->next) out.push_back(static_cast<box*>(e->data));
  return out;
}

// A job whose database is a fresh folder; fatal ends throw.
struct db_job {
  temp_dir dir;
  std::string path = dir.path.string() + "/";
  page_job page{80, 40};
  fatal_handler saved = set_fatal_handler(throw_fatal_error);
  db_job() { page.job.db_path = path.c_str(); }
  ~db_job() { set_fatal_handler(saved); }
  void file(const std::string& name, const std::string& bytes) { test_support::write_file(path + name, bytes); }
};

}  // namespace

TEST(DatabaseLoad, EveryLineFormGivesItsCode) {
  struct line_case {
    const char* line;
    charcode code;
    const char* text;
  } cases[] = {
      {"p.pbm 00e9\n", 0xE9, nullptr},
      {"p.pbm e9\n", 0x65, nullptr},  // two hex digits only: the character counts
      {"p.pbm 0041\n", 0x41, nullptr},
      {"p.pbm 0000\n", 0x30, nullptr},  // value 0: the character counts
      {"p.pbm a\n", 0x61, nullptr},
      {"p.pbm \"ab\"\n", 0, "ab"},
      {"p.pbm,x\n", 0x2C, nullptr},  // the comma ends the name and is not skipped
      {"p.pbm;0042\n", 0x3B, nullptr},
      {"p.pbm \xE9\n", 0xE9, nullptr},
      {"p.pbm\t \t0x1F600\n", 0xF600, nullptr},
      {"p.pbm \"\"\n", 0, nullptr},
      {"p.pbm \"open\n", 0, nullptr},
      {"p.pbm \"123456789012345678901234567890123456789\"\n", 0, "123456789012345678901234567890123456789"},
      {"p.pbm \"1234567890123456789012345678901234567890\"\n", 0, nullptr},
      {"p.pbm", 0, nullptr},  // last line, no line end, name only
  };
  db_job db;
  db.file("p.pbm", solid_pbm(3, 5));
  std::string lst;
  for (const auto& t : cases) lst += t.line;
  db.file("db.lst", lst);
  db.page.job.verbose = VERBOSE_INFO;

  testing::internal::CaptureStderr();
  EXPECT_EQ(load_db(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "# load database " + db.path + " " + db.path + " ...  15 chars loaded\n");

  const std::vector<box*> loaded = patterns_of(db.page.job);
  ASSERT_EQ(loaded.size(), std::size(cases));
  for (std::size_t i = 0; i < loaded.size(); i++) {
    const box* b = loaded[i];
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(b->c, cases[i].code);
    if (cases[i].text) {
      ASSERT_NE(b->object, nullptr);
      EXPECT_STREQ(b->object, cases[i].text);
    } else {
      EXPECT_EQ(b->object, nullptr);
    }
    EXPECT_EQ(b->x0, 0);
    EXPECT_EQ(b->x1, 2);
    EXPECT_EQ(b->y0, 0);
    EXPECT_EQ(b->y1, 4);
    EXPECT_EQ(b->start_x, 1);
    EXPECT_EQ(b->start_y, 1);
    EXPECT_EQ(b->ac, 0x5F);
    EXPECT_EQ(b->line, -1);
    EXPECT_EQ(b->cand_count, 0);
    ASSERT_NE(b->image, nullptr);
    EXPECT_EQ(b->image->x, 3);
    EXPECT_EQ(b->image->y, 5);
    EXPECT_EQ(b->image->p[0], 0);
  }
}

TEST(DatabaseLoad, MissingListIsReportedAndTheRunGoesOn) {
  db_job db;
  testing::internal::CaptureStderr();
  EXPECT_EQ(load_db(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " DB " + db.path + "db.lst not found\n");
  EXPECT_EQ(db.page.job.tmp.db_patterns.count, 0);

  // Without -p the folder is ./db/.
  test_support::cwd_guard here(db.dir.path);
  db.page.job.db_path = nullptr;
  db.page.job.verbose = VERBOSE_INFO;
  testing::internal::CaptureStderr();
  EXPECT_EQ(load_db(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# load database ./db/ (null) ...  DB ./db/db.lst not found\n");
}

TEST(DatabaseLoad, BadLinesEndTheRunWithAMessage) {
  struct bad_case {
    std::string lst;
    std::string message;  // found in standard error
  } cases[] = {
      {"p.pbm a\nmissing.pbm 0041\n", "\nERROR pnm L215: opening file DIR/missing.pbm\n"},
      {"p.pbm a\n\n", "\nERROR pnm L215: opening file DIR/\n\n"},            // empty line
      {"p.pbm\n", "\nERROR pnm L215: opening file DIR/p.pbm\n\n"},           // the line end is in the name
      {"db.lst a\n", "\nERROR pnm L229: first byte should be P in PNM-files\n"},  // not an image
      {"../p.pbm a\n", "refused file name ../p.pbm\n"},
      {"/etc/passwd a\n", "refused file name /etc/passwd\n"},
      {".. a\n", "refused file name ..\n"},
      {"-p.pbm a\n", "refused file name -p.pbm\n"},
      {" 0041\n", "refused file name \n"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.lst);
    db_job db;
    db.file("p.pbm", solid_pbm(3, 5));
    db.file("db.lst", t.lst);
    std::string message = t.message;
    if (const auto at = message.find("DIR/"); at != std::string::npos) message.replace(at, 4, db.path);
    testing::internal::CaptureStderr();
    EXPECT_THROW(load_db(), fatal_error);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(message), std::string::npos) << err;
    if (message.rfind("refused", 0) == 0) {
      EXPECT_NE(err.find("\nERROR database L"), std::string::npos) << err;
    }
  }
}

TEST(DatabaseLoad, NamesBelowTheFolderAreReadEscapingOnesRefused) {
  // Every accepted name below leads to a 3x5 image in the folder or under
  // it; a refused name ends the run before any file is opened.
  struct name_case {
    const char* name;
    bool accepted;
  } cases[] = {
      {"p.pbm", true},
      {"sub/p.pbm", true},
      {"sub/deeper/p.pbm", true},
      {"./p.pbm", true},
      {"sub//p.pbm", true},
      {"..p.pbm", true},  // two dots that start a name are no parent step
      {"sub/..p.pbm", true},
      {"p.pbm..", true},
      {"", false},
      {"/p.pbm", false},
      {"..", false},
      {"../p.pbm", false},
      {"sub/../p.pbm", false},
      {"sub/..", false},
      {"./../p.pbm", false},
      {"sub/../../p.pbm", false},
      {"-p.pbm", false},
      {"-", false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    db_job db;
    std::filesystem::create_directories(db.path + "sub/deeper");
    for (const char* f : {"p.pbm", "sub/p.pbm", "sub/deeper/p.pbm", "..p.pbm", "sub/..p.pbm", "p.pbm.."})
      db.file(f, solid_pbm(3, 5));
    db.file("db.lst", std::string(t.name) + " a\n");
    testing::internal::CaptureStderr();
    bool ended = false;
    try {
      EXPECT_EQ(load_db(), 0);
    } catch (const fatal_error&) {
      ended = true;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended, !t.accepted) << err;
    EXPECT_EQ(err.find("refused file name") == std::string::npos, t.accepted) << err;
    if (!t.accepted) continue;
    const std::vector<box*> loaded = patterns_of(db.page.job);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->c, 'a');
    EXPECT_EQ(loaded[0]->x1, 2);
    EXPECT_EQ(loaded[0]->y1, 4);
  }
}

TEST(DatabaseDistance, SampledDifferenceWorkedByHand) {
  struct distance_case {
    const char* what;
    int wA, hA;                // solid pattern at (2, 2)
    int wB, hB;                // solid box at (40, 2)
    int paper_column;          // column of the box left white, -1 none
    int expected;
  } cases[] = {
      // Equal sizes and content.
      {"identical", 8, 12, 8, 12, -1, 0},
      // Twice as wide: size test bad = 1, 32 equal samples good 512, 100/513 = 0;
      // aspect |4*8 - 8*8| * 10 / 64 = 5.
      {"twice as wide", 4, 8, 8, 8, -1, 5},
      {"twice as wide, 3x5", 3, 5, 6, 5, -1, 6},   // 0 + 150/25
      {"twice as wide, 3x10", 3, 10, 6, 10, -1, 3},  // 0 + 300/100
      // 34 wide: columns 0, 2, .. 32 are sampled, column 1 never.
      {"unsampled column", 34, 10, 34, 10, 1, 0},
      // Column 2 white: 10 samples differ (+4 each); in rows 1..8 the pairs
      // above and below differ too (k = 2, +16): bad 168, good 160 * 16,
      // 16800 / 2728 = 6.
      {"sampled column", 34, 10, 34, 10, 2, 6},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    page_job page(90, 30);
    page.fill(2, 2, 1 + t.wA, 1 + t.hA);
    page.fill(40, 2, 39 + t.wB, 1 + t.hB);
    if (t.paper_column >= 0) page.fill(40 + t.paper_column, 2, 40 + t.paper_column, 1 + t.hB, pipeline_test::WHITE);
    box* a = page.add_box(2, 2, 1 + t.wA, 1 + t.hA);
    box* b = page.add_box(40, 2, 39 + t.wB, 1 + t.hB);
    EXPECT_EQ(distance2(&page.job.page, a, &page.job.page, b, 160), t.expected);
  }
}

TEST(DatabaseDistance, LineRowsCountOnlyWhenBothBoxesHaveThem) {
  // Two solid 4x4 boxes, 16 equal samples (good 256). The first reaches
  // below the middle of its base and descender lines, the second does not:
  // bad 128, 12800 / 384 = 33. Without rows on either side nothing is added.
  page_job page(60, 30);
  page.fill(2, 10, 5, 13);
  page.fill(30, 10, 33, 13);
  box* a = page.add_box(2, 10, 5, 13);
  box* b = page.add_box(30, 10, 33, 13);
  a->m3 = 8, a->m4 = 12;   // 2 * 13 > 20
  b->m3 = 14, b->m4 = 20;  // 2 * 13 < 34
  EXPECT_EQ(distance2(&page.job.page, a, &page.job.page, b, 160), 33);
  EXPECT_EQ(distance2(&page.job.page, b, &page.job.page, a, 160), 0);
  a->m4 = 0;
  EXPECT_EQ(distance2(&page.job.page, a, &page.job.page, b, 160), 0);
}

TEST(DatabaseMatch, NearestPatternNamesTheBox) {
  struct match_case {
    const char* what;
    const char* lst;
    int wB, hB;  // solid page box
    charcode result;
    charcode candidate;  // 0: none expected
    int weight;
    const char* object;
  } cases[] = {
      // Both 3x10 patterns are at distance 3 from a 6x10 box; the first wins.
      {"tie keeps the earlier", "n3x10.pbm 0078\nn3x10.pbm 0079\n", 6, 10, 'x', 'x', 97, nullptr},
      {"distance 0", "n4x8.pbm 0079\nn8x8.pbm 0071\n", 8, 8, 'q', 'q', 100, nullptr},
      {"distance 5 still names", "n4x8.pbm 0071\n", 8, 8, 'q', 'q', 95, nullptr},
      {"distance 6 only offers", "n3x5.pbm 006b\n", 6, 5, NOT_RECOGNIZED, 'k', 94, nullptr},
      {"text pattern", "n4x8.pbm \"ch\"\n", 8, 8, 0, 0, 0, "ch"},
      {"empty list", "", 8, 8, NOT_RECOGNIZED, 0, 0, nullptr},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    db_job db;
    db.file("n3x10.pbm", solid_pbm(3, 10));
    db.file("n4x8.pbm", solid_pbm(4, 8));
    db.file("n8x8.pbm", solid_pbm(8, 8));
    db.file("n3x5.pbm", solid_pbm(3, 5));
    db.file("db.lst", t.lst);
    ASSERT_EQ(load_db(), 0);
    db.page.fill(10, 10, 9 + t.wB, 9 + t.hB);
    box* b = db.page.add_box(10, 10, 9 + t.wB, 9 + t.hB);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ocr_db(b), t.result);
    testing::internal::GetCapturedStderr();
    if (t.candidate) {
      EXPECT_EQ(testac(b, t.candidate), t.weight);
      EXPECT_EQ(b->cand_count, 1);
    } else {
      EXPECT_EQ(b->cand_count, 0);
    }
    if (t.object) {
      ASSERT_NE(b->object, nullptr);
      EXPECT_STREQ(b->object, t.object);
    } else {
      EXPECT_EQ(b->object, nullptr);
    }
  }
}

TEST(DatabaseDialogue, AnswersAreReadWithBounds) {
  const std::string text37(37, 't');
  struct answer_case {
    std::string answers;
    charcode code;
    std::string object;  // empty: none
    bool kept;           // appended to the pattern list
    int invalid;         // "invalid input" reports
    bool store_question;
  } cases[] = {
      {"a\n1\n", 0x61, "", true, 0, true},
      {"00e9\n0\n", 0xE9, "", false, 0, true},
      {"1F600\n1\n", 0xF600, "", true, 0, true},
      {"0041zz\n1\n", 0x41, "", true, 0, true},  // strtol takes 4 of 6 characters
      {"\"ch\"\n1\n", PICTURE, "ch", true, 0, true},
      {"ab\nabc\n12g45\n123456789\na\n3\n", 0x61, "", false, 4, true},
      {"zzzz\n1\n", 0, "", true, 0, true},
      {"\n1\n", NOT_RECOGNIZED, "", false, 0, false},
      {"\"\"\n1\n", NOT_RECOGNIZED, "", false, 0, false},
      {"", NOT_RECOGNIZED, "", false, 0, false},
      {"a\n", 0x61, "", false, 0, true},  // end of input at the store question
      // 39 characters are read; the line end left over answers the store question.
      {"\"" + text37 + "\"\n1\n", PICTURE, text37, false, 0, true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.answers);
    page_job page(40, 30);
    page.fill(10, 10, 17, 21);
    box* b = page.add_box(10, 10, 17, 21);
    setac(b, 'o', 40);
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs(t.answers.c_str(), in);
    std::rewind(in);
    testing::internal::CaptureStderr();
    const charcode code = learn_box(b, in);
    const std::string err = testing::internal::GetCapturedStderr();
    std::fclose(in);

    EXPECT_EQ(code, t.code);
    EXPECT_EQ(b->object ? std::string(b->object) : std::string(), t.object);
    EXPECT_EQ(page.job.tmp.db_patterns.count, t.kept ? 1 : 0);
    if (t.kept) {
      EXPECT_EQ(page.job.tmp.db_patterns.first->data, b);
      EXPECT_EQ(b->c, t.code);
      EXPECT_EQ(b->cand_count, 0);
    } else {
      EXPECT_EQ(b->cand_count, 1);
    }
    int invalid = 0;
    for (std::size_t at = err.find("invalid input\n"); at != std::string::npos; at = err.find("invalid input\n", at + 1))
      invalid++;
    EXPECT_EQ(invalid, t.invalid);
    EXPECT_NE(err.find(TEACH_PROMPT), std::string::npos);
    EXPECT_EQ(err.find(STORE_PROMPT) != std::string::npos, t.store_question);
    EXPECT_NE(err.find("# list box"), std::string::npos);  // the box is shown
  }
}

namespace {

// A white page with one black rectangle, as plain PBM.
std::string page_with_block(int w, int h, int bx, int by, int bw, int bh) {
  std::string s = "P1\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) s += (x >= bx && x < bx + bw && y >= by && y < by + bh) ? '1' : '0';
    s += '\n';
  }
  return s;
}

test_support::run_result tarvik(const std::vector<std::string>& words, const std::string& answers) {
  std::vector<std::string> args{TARVIK_BINARY};
  args.insert(args.end(), words.begin(), words.end());
  return test_support::run_program(args, answers);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace

// -m 386: database, extend it, no rule engine, so the one block of the
// page always reaches the dialogue unless a pattern names it.
TEST(DatabaseEndToEnd, TeachStoreAndReuse) {
  temp_dir dir;
  const std::string db = dir.file("db") + "/";
  std::filesystem::create_directory(db);
  const std::string tall = dir.file("tall.pbm"), wide = dir.file("wide.pbm");
  test_support::write_file(tall, page_with_block(40, 30, 10, 8, 8, 12));
  test_support::write_file(wide, page_with_block(40, 30, 10, 8, 16, 6));

  // No db.lst yet: reported, then the answer "a" is stored on disk.
  auto r = tarvik({"-m", "386", "-p", db, tall}, "a\n2\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a\n");
  EXPECT_NE(r.err.find(" DB " + db + "db.lst not found\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(TEACH_PROMPT), std::string::npos);
  EXPECT_NE(r.err.find(STORE_PROMPT), std::string::npos);
  std::vector<std::string> lst = lines_of(test_support::read_file(db + "db.lst"));
  ASSERT_EQ(lst.size(), 1u);
  const std::string first_image = lst[0].substr(0, lst[0].find(' '));
  EXPECT_EQ(lst[0], first_image + " a");
  EXPECT_EQ(first_image.rfind("db_", 0), 0u);
  EXPECT_EQ(test_support::read_file(db + first_image), "P4\n8 12\n" + std::string(12, '\xFF'));

  // The stored pattern names the same block at once: no question.
  r = tarvik({"-m", "386", "-p", db, tall}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a\n");
  EXPECT_EQ(r.err.find(TEACH_PROMPT), std::string::npos) << r.err;

  // Another shape is asked for; its answer is appended behind the first
  // line under an image name of its own.
  r = tarvik({"-m", "386", "-f", "UTF8", "-p", db, wide}, "00e9\n2\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\xC3\xA9\n");
  lst = lines_of(test_support::read_file(db + "db.lst"));
  ASSERT_EQ(lst.size(), 2u);
  EXPECT_EQ(lst[0], first_image + " a");
  const std::string second_image = lst[1].substr(0, lst[1].find(' '));
  EXPECT_NE(second_image, first_image);
  EXPECT_EQ(lst[1], second_image + " 00e9");
  EXPECT_EQ(test_support::read_file(db + second_image), "P4\n16 6\n" + std::string(12, '\xFF'));
  EXPECT_EQ(test_support::read_file(db + first_image), "P4\n8 12\n" + std::string(12, '\xFF'));

  // A text answer kept only in memory leaves the disk as it was.
  const std::string before = test_support::read_file(db + "db.lst");
  test_support::write_file(tall, page_with_block(40, 30, 5, 10, 30, 3));  // a bar: far from both
  r = tarvik({"-m", "386", "-p", db, tall}, "\"ch\"\n1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ch\n");
  EXPECT_EQ(test_support::read_file(db + "db.lst"), before);
}

TEST(DatabaseEndToEnd, EscapingFileNameIsRefused) {
  temp_dir dir;
  const std::string db = dir.file("db") + "/";
  std::filesystem::create_directory(db);
  const std::string page = dir.file("page.pbm");
  test_support::write_file(page, page_with_block(40, 30, 10, 8, 8, 12));
  test_support::write_file(dir.file("outside.pbm"), solid_pbm(8, 12));  // a good image, outside the folder
  test_support::write_file(db + "db.lst", "../outside.pbm a\n");
  const auto r = tarvik({"-m", "258", "-p", db, page}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("\nERROR database L"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("refused file name ../outside.pbm\n"), std::string::npos) << r.err;
}

// -m 2: the rule engine leaves this zigzag unnamed; only the pattern in
// the subfolder can name it.
TEST(DatabaseEndToEnd, PatternInASubfolderIsRead) {
  const std::vector<std::string> zigzag = {
      "##########..", "##########..", "........##..", "........##..", "..##########", "..##########",
      "..##........", "..##........", "############", "############", "..........##", "..........##",
  };
  std::string page_pbm = "P1\n40 30\n", pattern_pbm = "P1\n12 12\n";
  for (int y = 0; y < 30; y++) {
    for (int x = 0; x < 40; x++) {
      const bool on = y >= 8 && y < 20 && x >= 10 && x < 22 && zigzag[y - 8][x - 10] == '#';
      page_pbm += on ? '1' : '0';
    }
    page_pbm += '\n';
  }
  for (const std::string& row : zigzag) {
    for (char c : row) pattern_pbm += c == '#' ? '1' : '0';
    pattern_pbm += '\n';
  }
  temp_dir dir;
  const std::string db = dir.file("db") + "/";
  std::filesystem::create_directories(db + "sub");
  const std::string page = dir.file("page.pbm");
  test_support::write_file(page, page_pbm);
  test_support::write_file(db + "sub/x.pbm", pattern_pbm);
  test_support::write_file(db + "db.lst", "sub/x.pbm x\n");

  auto r = tarvik({page}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "_\n");  // the rules alone
  r = tarvik({"-m", "2", "-p", db, page}, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "x\n");
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

TEST(DatabaseStore, AppendsOneLineAndOneImagePerPattern) {
  db_job db;
  db.page.fill(10, 10, 12, 14);
  struct store_case {
    charcode code;
    const char* object;
    std::string line_end;  // after the image name
  } cases[] = {
      {0xE9, nullptr, " 00e9"},
      {0x41, nullptr, " A"},
      {PICTURE, "ch", " \"ch\""},
  };
  std::vector<std::string> names;
  for (const auto& t : cases) {
    box* b = db.page.add_box(10, 10, 12, 14, t.code);
    if (t.object) b->object = strdup(t.object);
    EXPECT_EQ(store_db(b), 0);
  }
  const std::vector<std::string> lst = lines_of(test_support::read_file(db.path + "db.lst"));
  ASSERT_EQ(lst.size(), std::size(cases));
  for (std::size_t i = 0; i < lst.size(); i++) {
    const std::string name = lst[i].substr(0, lst[i].find(' '));
    EXPECT_EQ(lst[i], name + cases[i].line_end);
    EXPECT_EQ(test_support::read_file(db.path + name), "P4\n3 5\n" + std::string(5, '\xE0'));
    for (const std::string& earlier : names) EXPECT_NE(name, earlier);  // one image each, also within a second
    names.push_back(name);
  }

  // A folder that does not exist: reported, nothing written.
  const std::string missing = db.path + "none/";
  db.page.job.db_path = missing.c_str();
  testing::internal::CaptureStderr();
  EXPECT_EQ(store_db(&db.page.box_at(0)), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " could not access " + missing + "db.lst\n");
}

TEST(DatabaseStore, NeverOverwritesAnImage) {
  // Every name the store can try (the current second and the 999 after it)
  // is taken, with room for the test to start late.
  db_job db;
  db.page.fill(10, 10, 12, 14);
  box* b = db.page.add_box(10, 10, 12, 14, 'a');
  const unsigned long first = static_cast<unsigned long>(std::time(nullptr));
  for (unsigned long s = first; s < first + 1100; s++) db.file("db_" + std::to_string(s) + ".pbm", "kept");
  const std::vector<std::string> before = db.dir.entries();

  testing::internal::CaptureStderr();
  EXPECT_EQ(store_db(b), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " no free image name in " + db.path + ", pattern not stored\n");
  EXPECT_EQ(test_support::read_file(db.path + "db.lst"), "");
  std::vector<std::string> after = db.dir.entries();
  after.erase(std::remove(after.begin(), after.end(), "db.lst"), after.end());
  EXPECT_EQ(after, before);
  for (const std::string& name : after) EXPECT_EQ(test_support::read_file(db.path + name), "kept") << name;
}
