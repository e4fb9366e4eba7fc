/*
 * Measures the engine's work and memory against their bounds. Work::start begins a count; the
 * inline charge adds steps and calls check only once nextCheck_ is reached, so the clock is read
 * at most once per 65536 steps. pause and resume keep the time between shared calls out of the
 * count. Memory keeps held_ below its limit through take and give, which Charge and Held call.
 * Memory::Scope sets this thread's current memory and restores the previous one, so scopes nest.
 */
#include "bounds.h"

#include "errors.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace script {

namespace {

// The clock is read once per this many steps.
constexpr uint64_t kStepsBetweenClockReads = 1 << 16;
// Freed memory worth handing back to the system at once: below it the allocator keeps it for what
// comes next.
constexpr uint64_t kFreedWorthReturning = uint64_t(32) << 20;

// Points at the shared_ptr the Scope was given, not a copy, so it is only valid while that Scope
// lives.
thread_local const std::shared_ptr<Memory>* tCurrent = nullptr;

}  // namespace

// ---- work ----

void Work::start(const WorkLimit& limit) {
  limit_ = limit;
  steps_ = 0;
  spentMs_ = 0;
  // A step limit under 65536 is still caught exactly: with a limit of 1000, the first check comes
  // at step 1000.
  nextCheck_ = std::min(limit_.steps, kStepsBetweenClockReads);
  clock_.start();
}

void Work::pause() { spentMs_ += clock_.elapsed(); }

void Work::resume() { clock_.start(); }

void Work::check() {
  if (steps_ >= limit_.steps || spentMs_ + clock_.elapsed() >= limit_.milliseconds) raise(errWorkLimit);
  nextCheck_ = std::min(limit_.steps, steps_ + kStepsBetweenClockReads);
}

// ---- memory ----

void Memory::take(uint64_t bytes) {
  if (held_ + bytes > limit_) raise(errOutOfMemory);
  held_ += bytes;
  peak_ = std::max(peak_, held_);
}

void Memory::returnFreed() {
  // Trims only after at least 32 MiB has been given back since the peak: a peak of 100 MiB and 60
  // MiB held means 40 MiB freed, so it trims.
  if (peak_ - std::min(peak_, held_) < kFreedWorthReturning) return;
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  peak_ = held_;
}

const std::shared_ptr<Memory>* Memory::current() { return tCurrent; }

Charge::Charge(std::shared_ptr<Memory> m, uint64_t bytes) {
  if (!m) return;
  m->take(bytes);
  m_ = std::move(m);
  bytes_ = bytes;
}

Charge& Charge::operator=(Charge&& o) noexcept {
  if (this != &o) {
    release();
    m_ = std::move(o.m_);
    bytes_ = std::exchange(o.bytes_, 0);
  }
  return *this;
}

Held& Held::operator=(Held&& o) noexcept {
  if (this != &o) {
    release();
    m_ = o.m_;
    bytes_ = std::exchange(o.bytes_, 0);
  }
  return *this;
}

Memory::Scope::Scope(const std::shared_ptr<Memory>& m) : previous_(tCurrent) { tCurrent = &m; }

Memory::Scope::~Scope() { tCurrent = previous_; }

}  // namespace script
