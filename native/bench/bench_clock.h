#pragma once

// Start-up benchmarks hand their start time to the measured program in QUILLNEST_BENCH_T0_NS
// (wall clock, ns), so both sides of a comparison read the same clock.

#include <cstdlib>
#include <ctime>

namespace quillnest::bench {

// Milliseconds since the time in QUILLNEST_BENCH_T0_NS, or -1 when it is not set.
inline double ms_since_start() {
  const char* t0 = std::getenv("QUILLNEST_BENCH_T0_NS");
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const double now_ns = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
  return t0 ? (now_ns - std::strtod(t0, nullptr)) / 1e6 : -1;
}

}  // namespace quillnest::bench
