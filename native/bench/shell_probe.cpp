// The program as shipped (same shell, same set-up, same command road) serving the benchmark
// page instead of the real one, with two extra names the page calls to report: "bench_started"
// after its first answer (prints the time since QUILLNEST_BENCH_T0_NS) and "bench_report" after
// its round trips. Everything else goes where the program sends it.
//
// The page's clock is coarsened to whole milliseconds, so round trips are timed here: the page
// sends each call as soon as the previous answer arrives, so the time between two arrivals on
// the main thread is one whole round trip (page -> shell -> command -> shell -> page).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/builder.h"
#include "app/context_thread.h"
#include "bench_clock.h"
#include "records/json_value.h"
#include "shell/shell.h"

namespace {

using quillnest::bench::ms_since_start;

}  // namespace

int main() {
  using namespace quillnest;
  app::AppBuilder builder = app::configure_app();
  auto program = builder.command_handler;
  auto arrivals = std::make_shared<std::vector<std::chrono::steady_clock::time_point>>();
  builder.command_handler = [program, arrivals](platform::ShellApp& shell, commands::Call call) {
    if (call.name == "bench_started" || call.name == "bench_report" || !arrivals->empty()) {
      arrivals->push_back(std::chrono::steady_clock::now());
    }
    if (call.name == "bench_started") {
      std::printf("first_answer_ms %.1f\n", ms_since_start());
    } else if (call.name == "bench_report") {
      std::vector<double> trips;
      for (std::size_t i = 2; i < arrivals->size(); ++i) {
        trips.push_back(
            std::chrono::duration<double, std::milli>((*arrivals)[i] - (*arrivals)[i - 1]).count());
      }
      std::sort(trips.begin(), trips.end());
      const auto at = [&](double q) { return trips[std::size_t(q * double(trips.size() - 1))]; };
      if (!trips.empty()) {
        std::printf("round_trip_ms calls %zu p50 %.3f p99 %.3f max %.3f\n", trips.size(), at(0.5),
                    at(0.99), trips.back());
      }
      const auto* args = std::get_if<records::JsonValue>(&call.args);
      std::printf("page_clock_ms %s\n", args ? records::write_json(*args).c_str() : "?");
    } else {
      return program(shell, std::move(call));
    }
    std::fflush(stdout);
    call.respond(std::string("null"));
  };
  auto context = app::create_context_on_thread(app::EmbeddedAssets(app::embedded_files()));
  if (!context) return 101;
  auto ran = shell::run_shell(std::move(builder), std::move(*context));
  if (!ran) {
    std::fprintf(stderr, "%s\n", ran.error().message.c_str());
    return 101;
  }
  return 0;
}
