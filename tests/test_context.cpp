// Context correction: stroke and ring boxes chosen by their neighbours,
// missing spaces, spaces before punctuation and quote pairs.
#include <gtest/gtest.h>

#include <string>

#include "core/box.h"
#include "core/fatal.h"
#include "core/job.h"
#include "pipeline/context.h"

namespace {

class ContextCorrection : public ::testing::Test {
 protected:
  job_record job{};

  void SetUp() override {
    job_init(&job);
    JOB = &job;
    job.page.x = 1000;
    job.page.y = 100;
    job.mX = 10;
  }
  void TearDown() override {
    job_free(&job);
    JOB = nullptr;
  }

  // A box coded c with the candidates of `cands` in order, weighing 90, 80,
  // 70, ...; with no candidates given it has the single candidate c at 100.
  box* add(charcode c, const char* cands, int x0, int x1) {
    box* b = malloc_box(nullptr);
    EXPECT_NE(b, nullptr);
    b->c = c;
    b->x0 = x0;
    b->x1 = x1;
    b->y0 = 10;
    b->y1 = 30;
    b->num = job.boxes.count + 1;
    b->line = 1;
    b->image = &job.page;
    if (!cands || !*cands) {
      b->cand_count = 1;
      b->cand_code[0] = c;
      b->cand_weight[0] = 100;
    } else {
      for (int i = 0; cands[i]; i++) {
        b->cand_code[i] = static_cast<unsigned char>(cands[i]);
        b->cand_weight[i] = 90 - 10 * i;
        b->cand_count = i + 1;
      }
    }
    EXPECT_EQ(list_app(&job.boxes, b), 0);
    return b;
  }

  // Boxes 20 columns apart, 10 wide: equal gaps, no missing space is found.
  box* add_next(charcode c, const char* cands = nullptr) {
    const int x0 = 20 * job.boxes.count;
    return add(c, cands, x0, x0 + 9);
  }

  std::string codes() const {
    std::string s;
    for (const list_element* e = job.boxes.first; e; e = e->next) {
      const box* b = static_cast<const box*>(e->data);
      s += b->c > 255 ? '#' : static_cast<char>(b->c);
    }
    return s;
  }

  std::string correct() {
    testing::internal::CaptureStderr();
    EXPECT_EQ(context_correction(&job.page), 0);
    return testing::internal::GetCapturedStderr();
  }
};

// Neighbours before and after a box with two or three candidates; every
// neighbour is certain (one candidate) and so stays as it is.
struct NeighbourCase {
  const char* name;
  const char* before;
  charcode code;
  const char* cands;
  const char* after;
  charcode expected;
};

TEST_F(ContextCorrection, StrokeAndRingBoxesFollowTheirNeighbours) {
  const NeighbourCase cases[] = {
      // first rule: a line or a sentence starts with a capital
      {"newline before n", "\n", 'l', "lI", "n", 'I'},
      {"newline before i: vowel rule", "\n", 'I', "Il", "i", 'l'},
      {"sentence start", "x. ", '1', "1I", "n", 'I'},
      {"no sentence start, digit kept", "x ", '1', "1I", "n", '1'},
      // second rule: a consonant after a word start
      {"after a double quote", "\"", '|', "|I", "t", 'I'},
      {"after a space", "x ", 'l', "lI", "m", 'I'},
      // third: before a vowel; fifth: after a small letter
      {"between a and e", "a", 'I', "Il", "e", 'l'},
      {"after k", "k", 'I', "Il", ".", 'l'},
      // fourth: before a capital that is no capital-like sign
      {"before B", "-", 'l', "lI", "B", 'I'},
      {"before B after 0: digit rule", "0", 'l', "lI1", "B", '1'},
      // sixth: next to digits
      {"between digits", "2", 'l', "l1", "3", '1'},
      // seventh: before O after no letter
      {"before O", "-", 'l', "l1", "O", '1'},
      {"before O after a letter", "Q", 'l', "l1", "O", 'l'},
      // the first applying rule decides even when its choice is missing
      {"vowel rule without l", "7", 'I', "I1", "a", 'I'},
      {"newline rule without I", "\n", 'l', "l1", "a", 'l'},
      // ring boxes
      {"zero between letters", "a", '0', "0O", "b", 'O'},
      {"zero after a space", " ", '0', "0O", "k", 'O'},
      {"O between digits", "1", 'O', "O0", "2", '0'},
      {"O after a digit before a letter", "1", 'O', "O0", "b", '0'},
      {"O chosen but not a candidate", "a", '0', "05", "b", '0'},
  };
  for (const NeighbourCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const char* s = c.before; *s; s++) add_next(static_cast<unsigned char>(*s));
    box* b = add_next(c.code, c.cands);
    for (const char* s = c.after; *s; s++) add_next(static_cast<unsigned char>(*s));
    correct();
    EXPECT_EQ(b->c, c.expected);
  }
}

TEST_F(ContextCorrection, CertainOrLonelyBoxesAndTheirNeighboursArePassedOver) {
  struct Case {
    const char* name;
    charcode before, after;  // 0: no box there
    int weight0, weight1;    // of the candidates 'l' and '1'; weight1 0: one candidate
    charcode expected;
  };
  const Case cases[] = {
      {"two candidates", '2', '3', 90, 80, '1'},
      {"single candidate", '2', '3', 90, 0, 'l'},
      {"certain over uncertain", '2', '3', 100, 99, 'l'},
      {"two certain", '2', '3', 100, 100, '1'},
      {"unrecognised before", NOT_RECOGNIZED, '3', 90, 80, 'l'},
      {"picture after", '2', PICTURE, 90, 80, 'l'},
      {"first box", 0, '3', 90, 80, 'l'},
      {"last box", '2', 0, 90, 80, 'l'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.before) add_next(c.before);
    box* b = add_next('l', "l1");
    b->cand_weight[0] = c.weight0;
    b->cand_weight[1] = c.weight1;
    if (!c.weight1) b->cand_count = 1;
    if (c.after) add_next(c.after);
    correct();
    EXPECT_EQ(b->c, c.expected);
  }
}

TEST_F(ContextCorrection, SpaceBeforeACapitalWithAWideGapBeforeIt) {
  struct Case {
    int gap_before, gap_after;
    const char* cands;
    const char* expected;
  };
  const Case cases[] = {
      {4, 2, "B8", "a Bc"},  // 8 > 6
      {3, 2, "B8", "aBc"},   // 6 > 6 fails
      {3, 3, "B8", "aBc"},   // equal gaps
      {9, 2, "", "aBc"},     // a certain capital is passed over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gap_before << " " << c.gap_after);
    TearDown();
    SetUp();
    box* p = add('a', nullptr, 0, 9);
    p->line = 3;
    box* b = add('B', c.cands, 9 + c.gap_before, 16 + c.gap_before);
    b->y0 = 5;
    b->y1 = 15;
    add('c', nullptr, b->x1 + c.gap_after, b->x1 + c.gap_after + 7);
    EXPECT_EQ(correct(), "");
    ASSERT_EQ(codes(), c.expected);
    if (codes().size() == 3) continue;
    const box* s = static_cast<const box*>(job.boxes.first->next->data);
    EXPECT_EQ(s->x0, 11);
    EXPECT_EQ(s->x1, 11);
    EXPECT_EQ(s->y0, 5);
    EXPECT_EQ(s->y1, 15);
    EXPECT_EQ(s->start_x, 12);
    EXPECT_EQ(s->start_y, 5);
    EXPECT_EQ(s->line, 3);
    EXPECT_EQ(s->num, -1);
    EXPECT_EQ(s->m1 | s->m2 | s->m3 | s->m4 | s->dots | s->cand_count, 0);
    EXPECT_EQ(s->object, nullptr);
    EXPECT_EQ(s->image, &job.page);
  }
}

TEST_F(ContextCorrection, NarrowSpaceBeforeClosingPunctuationGoes) {
  struct Case {
    int space_width;  // x1 - x0 of the space box; mX is 10
    charcode punctuation;
    const char* cands;
    const char* expected;
  };
  const Case cases[] = {
      {19, ',', ",.", "w,"},  {20, ',', ",.", "w ,"}, {19, ',', "", "w ,"},
      {0, ')', ")1", "w)"},   {5, '-', "-_", "w -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.space_width << " " << static_cast<char>(c.punctuation));
    TearDown();
    SetUp();
    add('w', nullptr, 0, 9);
    add(' ', nullptr, 11, 11 + c.space_width);
    add(c.punctuation, c.cands, 13 + c.space_width, 16 + c.space_width);
    correct();
    EXPECT_EQ(codes(), c.expected);
  }
}

TEST_F(ContextCorrection, SingleQuotesSideBySideBecomeADoubleQuote) {
  struct Case {
    charcode first, second;
    int gap;  // second.x0 - first.x1; mX is 10
    const char* expected;
  };
  const Case cases[] = {
      {'\'', '\'', 9, "x\"y"}, {'`', '\'', 1, "x\"y"}, {'`', '`', 9, "x\"y"},
      {'\'', '\'', 10, "x''y"}, {'\'', ',', 1, "x',y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gap << " " << static_cast<char>(c.first) << static_cast<char>(c.second));
    TearDown();
    SetUp();
    add('x', nullptr, 0, 9);
    add(c.first, "',", 20, 22);
    box* second = add(c.second, "',", 22 + c.gap, 24 + c.gap);
    second->c = c.second;
    add('y', nullptr, 40, 49);
    correct();
    EXPECT_EQ(codes(), c.expected);
  }
}

TEST_F(ContextCorrection, DeletionsBehindTheWalkLeaveEveryOtherBoxIntact) {
  // Three quotes: the first two merge; the third follows a double quote and
  // stays. A narrow space before a period goes, and the stroke after the
  // period's space starts a sentence.
  add_next('a');
  add('\'', "',", 20, 22);
  add('\'', "',", 24, 26);
  add('\'', "',", 28, 30);
  add(' ', nullptr, 32, 35);
  add('.', ".,", 37, 38);
  add(' ', nullptr, 40, 45);
  add('l', "lI", 47, 49);
  add('n', nullptr, 52, 59);
  correct();
  EXPECT_EQ(codes(), "a\"'. In");
  EXPECT_EQ(job.boxes.count, 7);
  EXPECT_EQ(job.boxes.level, -1);
}

TEST_F(ContextCorrection, StepMessagesOnlyWithVerboseBits) {
  add_next('a');
  EXPECT_EQ(correct(), "");
  job.verbose = VERBOSE_LINES;
  EXPECT_EQ(correct(), "# step 4: context correction Il1 0O\n");
}

TEST_F(ContextCorrection, EmptyListIsNoError) {
  job.verbose = VERBOSE_INFO;
  EXPECT_EQ(correct(), "# step 4: context correction Il1 0O\n");
  EXPECT_EQ(job.boxes.count, 0);
}

}  // namespace
