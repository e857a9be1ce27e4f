// Paths the document commands refuse before touching anything: a NUL inside
// (the system would read the path only up to it) and files that are not
// regular (a FIFO would block, a device never ends).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "documents/list_files.hpp"
#include "documents/read_binary_file.hpp"
#include "documents/read_file.hpp"
#include "documents/write_file.hpp"
#include "temp_dir.hpp"

namespace calvenor::documents {
namespace {

using Call = std::function<std::string(const std::string& path)>;

std::string error_of(const auto& result) { return result ? std::string("(succeeded)") : result.error(); }

struct CommandCase {
  std::string name;
  Call call;
};

const std::vector<CommandCase> commands = {
    {"read_file", [](const std::string& p) { return error_of(read_file(p)); }},
    {"read_binary_file", [](const std::string& p) { return error_of(read_binary_file(p)); }},
    {"write_file", [](const std::string& p) { return error_of(write_file(p, "new", "UTF-8")); }},
    {"force_save_file",
     [](const std::string& p) {
       const std::uint8_t bytes[] = {'n', 'e', 'w'};
       return error_of(force_save_file(p, bytes));
     }},
    {"list_files", [](const std::string& p) { return error_of(list_files(p)); }},
};

class NulInPath : public testing::TempDirTest, public ::testing::WithParamInterface<CommandCase> {};

// "a.md\0.x" must not reach the file "a.md" (nor the folder "dir").
TEST_P(NulInPath, IsRefusedAndNothingIsTouched) {
  write_bytes("a.md", "old");
  std::filesystem::create_directory(dir_ / "dir");
  for (const std::string& tail : {std::string("a.md\0.x", 7), std::string("dir\0/x", 6)}) {
    EXPECT_EQ(GetParam().call(path("") + tail), "path contains a NUL character") << GetParam().name;
  }
  EXPECT_EQ(read_bytes("a.md"), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.md", "dir"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, NulInPath, ::testing::ValuesIn(commands),
                         [](const auto& info) { return info.param.name; });

struct SpecialCase {
  std::string name;
  std::string expected;
};

class SpecialFiles : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string where = path("sock");
    ASSERT_LT(where.size(), sizeof address.sun_path);
    where.copy(address.sun_path, where.size());
    ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  void TearDown() override {
    ::close(socket_);
    TempDirTest::TearDown();
  }
  int socket_ = -1;
};

// A FIFO without a writer, an endless device and a socket: each read is
// answered at once with an error, never blocks and never fills memory.
TEST_F(SpecialFiles, ReadsAreRefusedAtOnce) {
  const std::vector<SpecialCase> cases = {
      {path("pipe"), "Not a regular file: named pipe"},
      {"/dev/zero", "Not a regular file: character device"},
      {path("sock"), "No such device or address (os error 6)"},
  };
  for (const auto& c : cases) {
    for (const auto& command : {commands[0], commands[1]}) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(command.call(c.name), c.expected) << command.name << " " << c.name;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
  }
}

// A save never swaps a FIFO or socket for a regular file.
TEST_F(SpecialFiles, SavesAreRefusedAndTheFileStays) {
  for (const auto& command : {commands[2], commands[3]}) {
    EXPECT_EQ(command.call(path("pipe")), "Not a regular file: named pipe") << command.name;
    EXPECT_EQ(command.call(path("sock")), "Not a regular file: socket") << command.name;
  }
  struct stat st {};
  ASSERT_EQ(::lstat(path("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::lstat(path("sock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(names(), (std::vector<std::string>{"pipe", "sock"}));
}

}  // namespace
}  // namespace calvenor::documents
