// SPDX-License-Identifier: GPL-3.0-or-later
// A clock for the hint controller that moves only when the test moves it, so
// that a test of the hints' timing checks each millisecond that matters and
// waits for none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/Hints.h"

class TManualClock final : public THintClock {
public:
  TManualClock() = default;
  ~TManualClock() override;
  TManualClock(const TManualClock&) = delete;
  TManualClock& operator=(const TManualClock&) = delete;

  std::unique_ptr<THintTimer> MakeTimer(std::function<void()> runOut) override;

  // Moves the time on by `milliseconds` (0 included), running out every
  // timer that falls due meanwhile, in the order they fall due, those started
  // by another's running out included. Timers due at the same time run out in
  // the order they were started.
  void Advance(int milliseconds);
  std::int64_t Now() const { return FNow; }

private:
  class TTimer;
  friend class TTimer;

  std::int64_t FNow = 0;
  std::uint64_t Starts = 0;
  std::vector<TTimer*> Timers;
};
