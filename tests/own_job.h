// Test fixtures that run each test with a job of its own as JOB: fresh from
// job_init (so no pixel filter), or with a page size and no pixels for the
// passes that read only the page size, the box list and the text lines.
#pragma once

#include <gtest/gtest.h>

#include "core/job.h"

namespace test_support {

// The previous JOB is put back after each test.
class own_job_test : public testing::Test {
 protected:
  job_record job;
  job_record* saved = nullptr;
  void SetUp() override {
    job_init(&job);
    saved = JOB;
    JOB = &job;
  }
  void TearDown() override { JOB = saved; }
};

// A 1000 x 1000 page without pixels; the job is released after each test
// and JOB left null.
class sized_page_test : public testing::Test {
 protected:
  static constexpr int PAGE_WIDTH = 1000;
  static constexpr int PAGE_HEIGHT = 1000;
  job_record job{};
  void SetUp() override {
    job_init(&job);
    JOB = &job;
    job.page.x = PAGE_WIDTH;
    job.page.y = PAGE_HEIGHT;
  }
  void TearDown() override {
    job_free(&job);
    JOB = nullptr;
  }
};

}  // namespace test_support
