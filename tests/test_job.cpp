#include <gtest/gtest.h>

#include <cstring>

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
