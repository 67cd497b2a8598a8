// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ManualClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// A timer that only records when it falls due: it enters itself in the clock's Timers, where
// Advance finds it and calls RunOut. Clock and timer may go in either order, as each clears the
// other's pointer to it.
class TManualClock::TTimer final : public THintTimer {
public:
  TTimer(TManualClock& clock, std::function<void()> runOut) : Clock(&clock), RunOut(std::move(runOut)) {
    Clock->Timers.push_back(this);
  }
  ~TTimer() override {
    if (Clock) std::erase(Clock->Timers, this);
  }

  void Start(int milliseconds) override {
    Running = true;
    // A negative delay counts as 0.
    Due = Clock->FNow + std::max(milliseconds, 0);
    Order = Clock->Starts++;
  }
  void Stop() override { Running = false; }

  TManualClock* Clock;
  std::function<void()> RunOut;
  bool Running = false;
  std::int64_t Due = 0;
  std::uint64_t Order = 0;
};

TManualClock::~TManualClock() {
  // A timer that outlives its clock never runs out again.
  for (TTimer* timer : Timers) timer->Clock = nullptr;
}

std::unique_ptr<THintTimer> TManualClock::MakeTimer(std::function<void()> runOut) {
  return std::make_unique<TTimer>(*this, std::move(runOut));
}

void TManualClock::Advance(int milliseconds) {
  if (milliseconds < 0) {
    std::fprintf(stderr, "a clock does not go back\n");
    std::abort();
  }
  const std::int64_t until = FNow + milliseconds;
  // A timer that keeps restarting itself with 0 would hold FNow in place for ever; the bound ends
  // such a loop.
  for (int turns = 0;; ++turns) {
    if (turns == 1000000) {
      std::fprintf(stderr, "timers keep falling due at %lld ms\n", static_cast<long long>(FNow));
      std::abort();
    }
    TTimer* next = nullptr;
    for (TTimer* timer : Timers)
      if (timer->Running && timer->Due <= until &&
          (!next || timer->Due < next->Due || (timer->Due == next->Due && timer->Order < next->Order)))
        next = timer;
    if (!next) break;
    // Time stands at the due moment during the call: in Advance(100), a timer due at 30 that
    // restarts itself for 50 runs out again at 80.
    FNow = next->Due;
    // Cleared before the call, so that RunOut can start the same timer again.
    next->Running = false;
    next->RunOut();
  }
  FNow = until;
}
