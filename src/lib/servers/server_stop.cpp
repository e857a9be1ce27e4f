#include "servers/server_stop.hpp"

#include "framework/posix/process_tree.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>

namespace calvenor::servers {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr fw::posix::TreeScope kWholeTree{};
constexpr milliseconds kPoll{10};

// The leaders of the stops still in their grace period. An entry leaves
// the list before its leader is reaped, and signals go out only with the
// list locked: a pid in it still belongs to that leader.
std::mutex stopping_mutex;
std::vector<pid_t> stopping;

bool tree_gone(pid_t leader) { return fw::posix::session_tree(leader, kWholeTree).empty(); }

void reap(ServerChild& child) {
  siginfo_t info{};
  while (::waitid(P_PIDFD, id_t(child.pidfd()), &info, WEXITED) < 0 && errno == EINTR) {
  }
}

void finish_stop(ServerChild child, milliseconds grace) {
  const auto deadline = steady_clock::now() + grace;
  while (steady_clock::now() < deadline && !tree_gone(child.pid())) std::this_thread::sleep_for(kPoll * 5);
  {
    std::lock_guard g(stopping_mutex);
    fw::posix::signal_session_tree(child.pid(), SIGKILL, kWholeTree);
    std::erase(stopping, child.pid());
  }
  reap(child);
}

}  // namespace

void stop_server(ServerChild child, milliseconds grace) {
  {
    std::lock_guard g(stopping_mutex);
    fw::posix::signal_session_tree(child.pid(), SIGTERM, kWholeTree);
    stopping.push_back(child.pid());
  }
  std::thread(finish_stop, std::move(child), grace).detach();
}

void stop_servers_at_exit(std::vector<ServerChild> children, milliseconds bound) {
  std::lock_guard g(stopping_mutex);
  std::vector<pid_t> leaders = stopping;
  for (auto& c : children) leaders.push_back(c.pid());
  for (pid_t leader : leaders) fw::posix::signal_session_tree(leader, SIGTERM, kWholeTree);
  const auto deadline = steady_clock::now() + bound;
  auto all_gone = [&] { return std::ranges::all_of(leaders, tree_gone); };
  while (steady_clock::now() < deadline && !all_gone()) std::this_thread::sleep_for(kPoll);
  for (pid_t leader : leaders) fw::posix::signal_session_tree(leader, SIGKILL, kWholeTree);
  // The held leaders are left as zombies to the process that adopts them.
}

}  // namespace calvenor::servers
