/*
 * Checks the sums that keep the window loop and its sound in step, on made-up clocks and queue
 * sizes, so nothing here sleeps or plays. Pace is tried on single steps, then in a chain where
 * each returned deadline feeds the next call. AudioRate turns the bytes queued into a playing
 * speed or a request to clear them.
 */
#include "port/window/pacing.h"

#include <gtest/gtest.h>

namespace {

TEST(Pace, DeadlinesOnTimeLateAndFarTooLate) {
  constexpr uint64_t kStart = 1'000'000'000;
  constexpr uint64_t kDue = kStart + port::kFrameNs;
  struct Case {
    const char* name;
    uint64_t now;
    uint64_t deadline;
    bool wait;
  } cases[] = {
      {"early waits for the deadline", kStart + 1'000'000, kDue, true},
      {"just before", kDue - 1, kDue, true},
      {"exactly on time", kDue, kDue, false},
      {"50 ms late catches up", kDue + 50'000'000, kDue, false},
      {"100 ms late still catches up", kDue + 100'000'000, kDue, false},
      {"a little more starts again", kDue + 100'000'001, kDue + 100'000'001, false},
      {"150 ms late starts again from now", kDue + 150'000'000, kDue + 150'000'000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The step is due one kFrameNs after kStart. Up to 100 ms late that due time stands; one
    // nanosecond more and now replaces it.
    port::PaceStep step = port::Pace(kStart, c.now);
    EXPECT_EQ(step.deadline, c.deadline);
    EXPECT_EQ(step.wait, c.wait);
  }
}

TEST(Pace, ALatePassRunsTheNextFramesWithoutWaitingUntilOnSchedule) {
  // The loop's work takes 1 ms a pass after one pass 50 ms late.
  uint64_t deadline = 0, now = 50'000'000 + port::kFrameNs;
  int unwaited = 0;
  for (int pass = 0; pass < 10; ++pass) {
    port::PaceStep step = port::Pace(deadline, now);
    // Taken before the break, so the waiting pass counts too: late by 50, 34.2, 18.5 and 2.7 ms,
    // then 13.1 ms early at five frames.
    deadline = step.deadline;
    if (step.wait) break;
    ++unwaited;
    now += 1'000'000;
  }
  // 50 ms behind at 15.768 ms gained a pass: back on schedule in the fourth pass.
  EXPECT_EQ(unwaited, 4);
  EXPECT_EQ(deadline % port::kFrameNs, 0u);
}

TEST(AudioRate, QueueLevelsAndSlowMotion) {
  constexpr int64_t kMs = port::kAudioBytesPerSecond / 1000;  // bytes in about 1 ms
  struct Case {
    const char* name;
    int64_t queued;
    int slow;
    bool clear;
    float ratio;
  } cases[] = {
      {"on target", 28 * kMs, 1, false, 1.0f},
      {"empty plays slower", 0, 1, false, 0.986f},
      {"a little long plays faster", 48 * kMs, 1, false, 1.01f},
      {"long plays at most 2 % faster", 100 * kMs, 1, false, 1.02f},
      {"too long is thrown away", 111 * kMs, 1, true, 0.986f},
      {"a quarter speed", 7 * kMs, 4, false, 0.25f},
      {"slow counts toward the latency", 28 * kMs, 4, true, 0.986f / 4},
      {"slow below 1 counts as 1", 28 * kMs, 0, false, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    port::AudioStep step = port::AudioRate(c.queued, c.slow);
    EXPECT_EQ(step.clear, c.clear);
    // Each ms off 28 moves the ratio by 0.0005, so 48 ms gives 1.01. Slow motion multiplies the
    // queued time first: 7 ms at 4 counts as 28.
    EXPECT_NEAR(step.ratio, c.ratio, 0.0005);
    if (c.clear) {
      EXPECT_EQ(step.latency, 0);
    }
  }
}

}  // namespace
