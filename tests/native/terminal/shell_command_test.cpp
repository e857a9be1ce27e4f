// What a session starts, worked out before the fork.
#include "terminal/shell_command.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace calvenor::terminal;
namespace fs = std::filesystem;

// A folder of its own for a test, removed with its contents at the end of the scope. mkdtemp
// writes the final name over the X's, so the template must be a writable array.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/calvenor-term-XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(ShellCommand, AProgramWithoutASlashIsFoundAlongPath) {
  TempDir a, b;
  const auto tool = b.path() / "mytool";
  std::ofstream(tool) << "#!/bin/sh\n";
  fs::permissions(tool, fs::perms::owner_all);
  // The folder searched first holds a file of the same name without execute permission, so the
  // search must pass over it and go on to b.
  std::ofstream(a.path() / "mytool") << "not executable";
  const std::string path_var = a.path().string() + ":" + b.path().string();
  EXPECT_EQ(find_program("mytool", path_var), tool.string());
  // A name that is not found comes back unchanged, which leaves the error to the later start of
  // the program.
  EXPECT_EQ(find_program("no-such-tool", path_var), "no-such-tool");
  EXPECT_EQ(find_program("   ", path_var), "   ");
  EXPECT_EQ(find_program("/bin/sh", path_var), "/bin/sh");
  // A name with a slash is not looked up along PATH; a relative one is joined to the current
  // folder.
  EXPECT_EQ(find_program("bin/x", ""), (fs::current_path() / "bin/x").string());
}

TEST(ShellCommand, StartFolderIsTheGivenFolderElseHomeElseTheCurrentOne) {
  TempDir home, there;
  EXPECT_EQ(start_folder(there.path().string(), home.path().string()), there.path().string());
  EXPECT_EQ(start_folder(std::nullopt, home.path().string()), home.path().string());
  // An empty folder counts as none given, and a missing one also falls back to home.
  EXPECT_EQ(start_folder(std::string(""), home.path().string()), home.path().string());
  EXPECT_EQ(start_folder((there.path() / "missing").string(), home.path().string()), home.path().string());
  EXPECT_EQ(start_folder(std::nullopt, "/no/such/home"), fs::current_path().string());
}

// The inherited TERM=dumb is dropped and not kept beside the new value; the other entries keep
// their order and the terminal settings follow them.
TEST(ShellCommand, EnvironmentKeepsTheLocaleAndSetsTheTerminalType) {
  char lang[] = "LANG=ja_JP.UTF-8";
  char term[] = "TERM=dumb";
  char other[] = "FOO=bar";
  char* env[] = {lang, term, other, nullptr};
  EXPECT_EQ(shell_environment(env),
            (std::vector<std::string>{"LANG=ja_JP.UTF-8", "FOO=bar", "TERM=xterm-256color", "COLORTERM=truecolor"}));
}

TEST(ShellCommand, AnEmptyOrMissingShellPathMeansTheDefaultShell) {
  EXPECT_EQ(make_shell_command(std::nullopt, std::nullopt).program, default_shell());
  EXPECT_EQ(make_shell_command(std::string(""), std::nullopt).program, default_shell());
  // The blank does not split the text into a program and an option.
  EXPECT_EQ(make_shell_command(std::string("bash -l"), std::nullopt).program, "bash -l");
  EXPECT_FALSE(default_shell().empty());
}

}  // namespace
