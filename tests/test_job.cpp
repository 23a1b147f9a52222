#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/box.h"
#include "core/job.h"

TEST(Job, InitGivesTheDefaults) {
  job_record job;
  job_init(&job);
  EXPECT_STREQ(job.input_name, "-");
  EXPECT_EQ(job.page.p, nullptr);
  EXPECT_EQ(job.mX, 5);
  EXPECT_EQ(job.mY, 8);
  EXPECT_EQ(job.cs, 0);
  EXPECT_EQ(job.dust_size, -1);
  EXPECT_EQ(job.out_format, 0);
  EXPECT_STREQ(job.char_list, "_");
  EXPECT_EQ(job.db_path, nullptr);
  EXPECT_EQ(job.char_filter, nullptr);
  EXPECT_EQ(job.boxes.first, nullptr);
  EXPECT_EQ(job.boxes.level, -1);
  EXPECT_EQ(job.lines.line_count, 0);
  job_free(&job);
}

// The job owns the page and debug-copy pixels and every box with its object
// text; job_free releases them all (the sanitizer build reports any leak).
TEST(Job, FreeReleasesPixelsAndBoxes) {
  job_record job;
  job_init(&job);
  job.page.p = static_cast<unsigned char*>(std::malloc(64));
  job.tmp.ppo.p = static_cast<unsigned char*>(std::malloc(64));
  for (const char* text : {"<!-- barcode? -->", static_cast<const char*>(nullptr)}) {
    box* b = malloc_box(nullptr);
    ASSERT_NE(b, nullptr);
    b->object = text ? strdup(text) : nullptr;
    ASSERT_EQ(list_app(&job.boxes, b), 0);
  }
  job_free(&job);
  EXPECT_EQ(job.page.p, nullptr);
  EXPECT_EQ(job.tmp.ppo.p, nullptr);
  EXPECT_EQ(job.boxes.first, nullptr);
  EXPECT_EQ(job.boxes.count, 0);
}

// Both take the job and check that they are given one, in every build type.
TEST(JobDeathTest, InitAndFreeCheckTheyHaveAJob) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* form = "^Assertion failed: job, file [^,]*core/job\\.cpp, line [0-9]+\n$";
  EXPECT_DEATH(job_init(nullptr), form);
  EXPECT_DEATH(job_free(nullptr), form);
}
