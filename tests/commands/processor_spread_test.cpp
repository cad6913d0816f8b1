#include "commands/processor_spread.hpp"

#include <gtest/gtest.h>
#include <latch>
#include <optional>
#include <sched.h>
#include <thread>
#include <vector>

namespace quorvel::commands {
namespace {

cpu_set_t own_set() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  return set;
}

void pin_to(int processor) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
}

struct Placement {
  int processor = -1;
  bool whole_set = false;
};

// Starts a thread on `processor`, as the system would place it, and settles it for `spread`;
// `allowed` is the set the spread was made with.
Placement settled_from(ProcessorSpread& spread, int processor, const cpu_set_t& allowed,
                       int calls = 1) {
  Placement out;
  std::thread thread([&] {
    pin_to(processor);
    for (int i = 0; i < calls; ++i) {
      spread.settle_current_thread();
      if (i + 1 < calls) pin_to(processor);
    }
    out.processor = sched_getcpu();
    const cpu_set_t now = own_set();
    out.whole_set = CPU_EQUAL(&now, &allowed);
  });
  thread.join();
  return out;
}

class ProcessorSpreadTest : public testing::Test {
protected:
  void SetUp() override {
    allowed_ = own_set();
    if (CPU_COUNT(&allowed_) < 2) GTEST_SKIP() << "needs two processors";
    for (int processor = 0; processor < 64; ++processor) {
      if (CPU_ISSET(processor, &allowed_)) processors_.push_back(processor);
    }
  }
  void TearDown() override { (void)sched_setaffinity(0, sizeof allowed_, &allowed_); }

  cpu_set_t allowed_;
  std::vector<int> processors_;
};

// Each test makes the spread with the whole allowed set, on the processor the test thread runs
// on, then keeps the test thread there: `held` is the processor the spread gave the caller.

TEST_F(ProcessorSpreadTest, ThreadsStartedBesideOthersMoveToFreeProcessors) {
  ProcessorSpread spread;
  const int held = sched_getcpu();
  pin_to(held);

  const Placement first = settled_from(spread, held, allowed_);
  EXPECT_NE(first.processor, held);
  EXPECT_TRUE(first.whole_set);

  // Beside the first pool thread: moves again, to a third processor.
  if (processors_.size() < 3) return;
  const Placement second = settled_from(spread, first.processor, allowed_);
  EXPECT_NE(second.processor, held);
  EXPECT_NE(second.processor, first.processor);
  EXPECT_TRUE(second.whole_set);
}

TEST_F(ProcessorSpreadTest, AThreadOnAFreeProcessorStays) {
  ProcessorSpread spread;
  const int held = sched_getcpu();
  pin_to(held);
  int free = -1;
  for (const int processor : processors_) {
    if (processor != held) free = processor;
  }
  const Placement placement = settled_from(spread, free, allowed_);
  EXPECT_EQ(placement.processor, free);
}

TEST_F(ProcessorSpreadTest, OnlyAThreadsFirstJobCanMoveIt) {
  ProcessorSpread spread;
  const int held = sched_getcpu();
  pin_to(held);
  // Settled once, then put back beside the caller: the second call leaves it there.
  const Placement placement = settled_from(spread, held, allowed_, 2);
  EXPECT_EQ(placement.processor, held);
}

// Pool threads outlive runs, and the next run's spread may lie where the last one lay: a thread
// settled for one run is settled again for the next.
TEST_F(ProcessorSpreadTest, EachRunSettlesItsThreadsAgain) {
  std::optional<ProcessorSpread> spread;
  spread.emplace();
  int held = sched_getcpu();
  pin_to(held);
  std::latch first_run_done(1);
  std::latch second_run_made(1);
  int second_processor = -1;
  std::thread thread([&] {
    pin_to(held);
    spread->settle_current_thread();
    first_run_done.count_down();
    second_run_made.wait();
    pin_to(held);
    spread->settle_current_thread();
    second_processor = sched_getcpu();
  });
  first_run_done.wait();
  // The second run is made with the whole allowed set, as the first.
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed_, &allowed_), 0);
  spread.reset();
  spread.emplace();
  held = sched_getcpu();
  pin_to(held);
  second_run_made.count_down();
  thread.join();
  EXPECT_NE(second_processor, held);
}

} // namespace
} // namespace quorvel::commands
