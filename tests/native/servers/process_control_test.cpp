// Starting, awaiting and stopping a server's whole tree, on real processes.
#include "framework/posix/io.hpp"
#include "framework/posix/process_tree.hpp"
#include "servers/launch_texts.hpp"
#include "servers/readiness.hpp"
#include "servers/server_child.hpp"
#include "servers/server_stop.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace calvenor::servers;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<pid_t> tree(pid_t leader) { return fw::posix::session_tree(leader, {}); }

// Waits until the tree has `n` living processes (the leader included).
bool tree_reaches(pid_t leader, std::size_t n, std::chrono::milliseconds within = 5s) {
  const auto end = Clock::now() + within;
  while (Clock::now() < end) {
    if (tree(leader).size() >= n) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

bool tree_gone(pid_t leader, std::chrono::milliseconds within) {
  const auto end = Clock::now() + within;
  while (Clock::now() < end) {
    if (tree(leader).empty()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

ServerChild start(const std::string& text, std::string cwd = {}) {
  auto child = start_server({text, std::move(cwd)});
  EXPECT_TRUE(child) << (child ? "" : child.error());
  return std::move(*child);
}

// A loopback listener on a port of the kernel's choice.
struct Listener {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::uint16_t port = 0;
  Listener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd); }
};

std::uint16_t closed_port() {
  Listener l;
  return l.port;  // closed when `l` goes
}

const auto always = [] { return true; };

// A tree with a helper in the group, one in a new group of the session and
// one that made a session of its own: each must go with the server.
constexpr const char* kTreeText =
    "sleep 1000 & (trap '' HUP; exec setsid sleep 1001) & sh -c 'exec sleep 1002' & exec sleep 1003";

TEST(ServerStop, EndsEveryDescendantAndReapsTheServer) {
  ServerChild child = start(kTreeText);
  const pid_t leader = child.pid();
  ASSERT_TRUE(tree_reaches(leader, 4)) << tree(leader).size();
  stop_server(std::move(child), 2s);
  EXPECT_TRUE(tree_gone(leader, 1s));
  // Reaped: no zombie of ours keeps the pid. The stop's thread reaps it
  // after its next look at the tree, later under load.
  const auto proc = "/proc/" + std::to_string(leader);
  for (const auto end = Clock::now() + 3s; std::filesystem::exists(proc) && Clock::now() < end;)
    std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(std::filesystem::exists(proc));
}

// The whole of a /proc file, or nothing once the process has gone.
std::string proc_text(const std::filesystem::path& file) {
  return fw::posix::read_regular_file(file.string()).value_or(std::string());
}

// Living processes whose command line is exactly `argv`, anywhere.
std::vector<pid_t> running(const std::string& argv) {
  std::vector<pid_t> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const auto name = e.path().filename().string();
    if (name.empty() || name[0] < '0' || name[0] > '9') continue;
    if (proc_text(e.path() / "cmdline") != argv) continue;
    const auto stat = proc_text(e.path() / "stat");
    const auto paren = stat.rfind(')');
    if (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z') out.push_back(std::stoi(name));
  }
  return out;
}

TEST(ServerStop, ANewSessionForkedDuringTheStopGoesToo) {
  // A server that starts helpers of their own sessions without a pause: one
  // forked while the tree is read, its parent then gone, would be adopted
  // and out of reach.
  const std::string helper("sleep\0" "1007\0", 11);
  for (int round = 0; round < 5; ++round) {
    std::vector<ServerChild> one;
    one.push_back(start("while :; do setsid sleep 1007 & done"));
    const pid_t leader = one.front().pid();
    ASSERT_TRUE(tree_reaches(leader, 20));
    stop_servers_at_exit(std::move(one), 300ms);
    EXPECT_TRUE(tree_gone(leader, 1s));
    // Helpers that took the signal may still be waiting for a CPU to die on.
    auto left = running(helper);
    for (const auto end = Clock::now() + 3s; !left.empty() && Clock::now() < end; left = running(helper))
      std::this_thread::sleep_for(20ms);
    for (pid_t pid : left) ::kill(pid, SIGKILL);
    ASSERT_TRUE(left.empty()) << left.size() << " helpers outlived the stop in round " << round;
  }
}

TEST(ServerStop, KillsWhatIgnoresTheTermAfterTheGrace) {
  ServerChild child = start("trap '' TERM; sleep 1000 & while :; do sleep 0.05; done");
  const pid_t leader = child.pid();
  ASSERT_TRUE(tree_reaches(leader, 2));
  stop_server(std::move(child), 1s);
  // Back before the tree has ended: the grace runs elsewhere.
  EXPECT_FALSE(tree(leader).empty()) << "the stop waited on the caller's thread, or the TERM was not ignored";
  EXPECT_TRUE(tree_gone(leader, 5s));
}

TEST(ServerStop, AtExitWaitsAtMostItsBoundThenKills) {
  ServerChild stubborn = start("trap '' TERM; while :; do sleep 0.05; done");
  ServerChild plain = start(kTreeText);
  const pid_t a = stubborn.pid(), b = plain.pid();
  ASSERT_TRUE(tree_reaches(b, 4));
  std::vector<ServerChild> both;
  both.push_back(std::move(stubborn));
  both.push_back(std::move(plain));
  const auto t0 = Clock::now();
  stop_servers_at_exit(std::move(both), 300ms);
  const auto took = Clock::now() - t0;
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 3s);  // the bound, and a loaded machine's scans
  EXPECT_TRUE(tree_gone(a, 1s));
  EXPECT_TRUE(tree_gone(b, 1s));
}

TEST(ServerStop, AtExitReturnsAsSoonAsTheTreesHaveEnded) {
  ServerChild child = start(kTreeText);
  ASSERT_TRUE(tree_reaches(child.pid(), 4));
  std::vector<ServerChild> one;
  one.push_back(std::move(child));
  const auto t0 = Clock::now();
  stop_servers_at_exit(std::move(one), 20s);
  EXPECT_LT(Clock::now() - t0, 10s);
}

struct EndCase {
  const char* name;
  const char* text;
  const char* expected;  // the launch's failure text
};

class ServerEndsEarly : public testing::TestWithParam<EndCase> {};

TEST_P(ServerEndsEarly, TheWaitEndsAtOnceWithItsText) {
  ServerChild child = start(GetParam().text);
  auto watch = child.watch();
  ASSERT_TRUE(watch);
  const auto t0 = Clock::now();
  auto r = wait_until_ready(*watch, closed_port(), {}, always);
  EXPECT_LT(Clock::now() - t0, 10s) << "waited for the whole bound (20 to 30 s)";
  ASSERT_EQ(r.state, Readiness::ended);
  EXPECT_EQ(ended_early("prog", "prog serve", r.status), GetParam().expected);
  stop_server(std::move(child));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerEndsEarly,
    testing::Values(EndCase{"missing", "exec calvenor-no-such-program-1", "起動失敗: prog: command not found (exit status 127)"},
                    EndCase{"fails", "exit 3", "起動失敗: `prog serve` ended before it served (exit status 3)"},
                    EndCase{"killed", "kill -9 $$", "起動失敗: `prog serve` ended before it served (signal 9)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Readiness, ThePortAnsweringEndsTheWait) {
  Listener l;
  ServerChild child = start("exec sleep 1000");
  auto watch = child.watch();
  ASSERT_TRUE(watch);
  EXPECT_EQ(wait_until_ready(*watch, l.port, {}, always).state, Readiness::ready);
  stop_server(std::move(child));
}

TEST(Readiness, ASilentServerTimesOutWithinItsBound) {
  ServerChild child = start("exec sleep 1000");
  auto watch = child.watch();
  ASSERT_TRUE(watch);
  const ReadinessBound bound{5, 100ms, 100ms};
  const auto t0 = Clock::now();
  EXPECT_EQ(wait_until_ready(*watch, closed_port(), bound, always).state, Readiness::timed_out);
  const auto took = Clock::now() - t0;
  EXPECT_GE(took, 500ms);
  EXPECT_LT(took, 5s);
  // The wait leaves the server running: it is the slot's to stop.
  EXPECT_FALSE(tree(child.pid()).empty());
  stop_server(std::move(child));
}

TEST(Readiness, AnAbandonedWaitEndsWithinAPause) {
  ServerChild child = start("exec sleep 1000");
  auto watch = child.watch();
  ASSERT_TRUE(watch);
  int calls = 0;
  auto r = wait_until_ready(*watch, closed_port(), {}, [&] { return ++calls < 3; });
  EXPECT_EQ(r.state, Readiness::abandoned);
  stop_server(std::move(child));
}

TEST(ServerStart, TheFolderIsTheWorkingDirectoryNotPartOfTheText) {
  const auto dir = std::filesystem::temp_directory_path() / "calvenor servers $(touch x); 'q";
  std::filesystem::create_directories(dir);
  ServerChild child = start("pwd > out.txt", dir.string());
  auto watch = child.watch();
  ASSERT_TRUE(watch);
  ASSERT_TRUE(watch->ended(5s));
  std::ifstream in(dir / "out.txt");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, dir.string());
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
  stop_server(std::move(child));
  std::filesystem::remove_all(dir);
}

TEST(ServerStart, AFolderThatIsAFileFailsWithTheSystemsText) {
  const auto file = std::filesystem::temp_directory_path() / "calvenor-servers-not-a-folder";
  std::ofstream(file) << "x";
  auto child = start_server({"exec sleep 1000", file.string()});
  ASSERT_FALSE(child);
  EXPECT_EQ(start_failed(child.error()), "起動失敗: Not a directory (os error 20)");
  std::filesystem::remove(file);
}

}  // namespace
