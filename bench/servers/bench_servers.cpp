// What stopping a server costs the thread that asks: the /proc scan that
// finds its tree and the signals, for a tree of a few processes, while the
// machine runs whatever else it runs.
#include "framework/posix/process_tree.hpp"
#include "servers/server_child.hpp"
#include "servers/server_stop.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace calvenor::servers;

constexpr const char* kTree = "sleep 1000 & (exec setsid sleep 1001) & sh -c 'exec sleep 1002' & exec sleep 1003";

void wait_for_tree(pid_t leader) {
  while (fw::posix::session_tree(leader, {}).size() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The /proc scan alone (every stop and every at-exit poll does one).
void BM_SessionTreeScan(benchmark::State& state) {
  auto child = start_server({kTree, {}});
  wait_for_tree(child->pid());
  for (auto _ : state) benchmark::DoNotOptimize(fw::posix::session_tree(child->pid(), {}));
  stop_server(std::move(*child));
}
BENCHMARK(BM_SessionTreeScan)->Unit(benchmark::kMillisecond);

// stop_server on the caller's thread (what a window close costs the main thread).
void BM_StopServer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto child = start_server({kTree, {}});
    wait_for_tree(child->pid());
    state.ResumeTiming();
    stop_server(std::move(*child));
  }
}
BENCHMARK(BM_StopServer)->Unit(benchmark::kMillisecond)->Iterations(20);

// The exit path for two such servers that leave on SIGTERM.
void BM_StopAtExit(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ServerChild> two;
    for (int i = 0; i < 2; ++i) {
      auto c = start_server({kTree, {}});
      wait_for_tree(c->pid());
      two.push_back(std::move(*c));
    }
    state.ResumeTiming();
    stop_servers_at_exit(std::move(two));
  }
}
BENCHMARK(BM_StopAtExit)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
