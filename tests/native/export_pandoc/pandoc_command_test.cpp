// export_with_pandoc against a stand-in script that records how it was run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "export/pandoc/pandoc_export.hpp"
#include "test_support.hpp"

using calvenor::pandoc::export_with_pandoc;
using calvenor::pandoc::PandocContext;
using nlohmann::json;

namespace {

// Splits on newlines without an empty last element: "a\nb\n" gives a and b, while a blank line in
// the middle is kept as an empty string.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    // Without a final newline `end` is npos: substr has already taken the rest, and moving `start`
    // to the size ends the loop.
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

class PandocCommand : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "log");
    std::filesystem::create_directories(dir / "tmp");
    ctx.resource_dir = test_support::fixtures / "resources";
    ctx.temp_root = dir / "tmp";
    // No install paths, so a pandoc on the machine is not picked from that list.
    ctx.install_paths = {};
    ::setenv("FAKE_PANDOC_LOG", (dir / "log").c_str(), 1);
    // The environment belongs to the whole process, so settings of an earlier test must be
    // cleared.
    for (const char* v : {"FAKE_PANDOC_EXIT", "FAKE_PANDOC_STDERR", "FAKE_PANDOC_SLEEP", "FAKE_PANDOC_VERSION"})
      ::unsetenv(v);
  }

  // Each call gives a new program path, so version answers are not shared.
  std::string fake(const std::string& name = "fake-pandoc") {
    // A second call with the same name in one test replaces the earlier copy instead of failing.
    const auto p = dir / "bin" / name;
    std::filesystem::copy_file(test_support::fixtures / "fake_pandoc.sh", p,
                               std::filesystem::copy_options::overwrite_existing);
    // Sets mode 0750, so the copy can be run whatever mode the fixture has.
    std::filesystem::permissions(p, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                        std::filesystem::perms::group_exec);
    return p.string();
  }

  std::string log(const std::string& name) { return test_support::read_file(dir / "log" / name); }
  bool ran() { return std::filesystem::exists(dir / "log" / "args"); }
  bool temp_root_empty() { return std::filesystem::is_empty(dir / "tmp"); }

  test_support::TempDir dir;
  PandocContext ctx;
};

// Standard input that holds data and never ends: a child that inherited it
// instead of getting an empty one would read the data or hang.
class LeakyStdin {
 public:
  LeakyStdin() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], "LEAKED", 6), 6);
    // Keeps the real standard input so that the destructor can put it back.
    saved_ = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    // The write end stays open, because closing it would let a reader reach the end of file after
    // the six bytes.
    writer_ = fds[1];
  }
  ~LeakyStdin() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
    ::close(writer_);
  }

 private:
  int saved_ = -1, writer_ = -1;
};

TEST_F(PandocCommand, PassesTheExactArgumentsAndAnEmptyStandardInput) {
  struct Case {
    const char* name;
    std::string format;
    json metadata;
    std::string version;
    // What must follow the input path, which is checked apart because the name of its folder is
    // not known beforehand.
    std::vector<std::string> after_input;
  };
  const std::string out = (dir / "本.out").string();
  const std::string styles = (ctx.resource_dir / "styles").string();
  const std::vector<Case> cases{
      {"epub", "epub", json{{"title", "題 名"}, {"author", "著者"}, {"cover", "/c.png"}}, "3.1.3",
       {"--standalone", "--metadata", "title=題 名", "--metadata", "author=著者", "--metadata", "lang=ja-JP", "-o", out,
        "--css", styles + "/epubvertical.css", "--metadata", "page-progression-direction=rtl",
        "--epub-cover-image=/c.png"}},
      {"html_current", "html", json{{"title", "t"}, {"author", ""}}, "3.1.3",
       {"--standalone", "--metadata", "title=t", "--metadata", "author=", "--metadata", "lang=ja-JP", "-o", out,
        "--embed-resources", "--standalone", "--css", styles + "/vertical.css"}},
      {"html_before_2_19", "html", json::object(), "2.17.1.1",
       {"--standalone", "--metadata", "lang=ja-JP", "-o", out, "--self-contained", "--standalone", "--css",
        styles + "/vertical.css"}},
  };
  // Undone by its destructor, also when an ASSERT returns from the test early.
  LeakyStdin leaky;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("FAKE_PANDOC_VERSION", c.version.c_str(), 1);
    ctx.time_limit = std::chrono::seconds(20);
    // Mixes Japanese, a CRLF and shell syntax; the input file must hold these bytes unchanged.
    const std::string text = "# 見出し\n\n東京《とうきょう》\r\n$(echo no) `x` ; rm -rf /\n";
    const auto r = export_with_pandoc(ctx, text, out, c.format, true, fake(std::string("fake-") + c.name), c.metadata);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_TRUE(r->is_null());

    const auto args = lines(log("args"));
    ASSERT_FALSE(args.empty());
    // The expected layout is tmp, one folder for the run, then calvenor_input.md, so two steps up
    // must be the temp root.
    const std::filesystem::path input = args[0];
    EXPECT_EQ(input.filename(), "calvenor_input.md");
    EXPECT_EQ(input.parent_path().parent_path(), dir / "tmp");
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()), c.after_input);
    EXPECT_EQ(log("stdin"), "");
    EXPECT_EQ(log("input"), text);
    EXPECT_EQ(log("input_dir_mode"), "700\n");
    EXPECT_TRUE(temp_root_empty()) << "the run's folder is removed";
  }
}

TEST_F(PandocCommand, ReportsTheErrorOutputOfAFailedRun) {
  struct Case {
    const char* name;
    std::string exit_code;
    std::string standard_error;
    std::optional<std::string> expected_error;
  };
  // A non-zero exit puts the error output after "Pandoc Error: " with its line breaks kept, even
  // when it is empty. In the invalid text \xFF is one bad byte and \xE3\x81 one cut-off character,
  // so two replacement characters appear. With exit 0 the output is ignored.
  const std::vector<Case> cases{
      {"message_kept_whole", "1", "pandoc: 見つかりません\n  line 2\n", "Pandoc Error: pandoc: 見つかりません\n  line 2\n"},
      {"empty_error_output", "1", "", "Pandoc Error: "},
      {"invalid_utf8_replaced", "64", "bad \xFF\xE3\x81 end\n", "Pandoc Error: bad \xEF\xBF\xBD\xEF\xBF\xBD end\n"},
      {"warnings_on_success_dropped", "0", "[WARNING] something\n", std::nullopt},
  };
  const auto program = fake();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The variable holds the path of this file, so the raw bytes need not pass through the
    // environment.
    test_support::write_file(dir / "stderr", c.standard_error);
    ::setenv("FAKE_PANDOC_STDERR", (dir / "stderr").c_str(), 1);
    ::setenv("FAKE_PANDOC_EXIT", c.exit_code.c_str(), 1);
    const auto r = export_with_pandoc(ctx, "x", (dir / "o.epub").string(), "epub", false, program, json::object());
    if (c.expected_error) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), *c.expected_error);
    } else {
      EXPECT_TRUE(r.has_value()) << r.error();
    }
    EXPECT_TRUE(temp_root_empty());
  }
}

// The script is told to sleep 30 s, the limit is 300 ms and the test allows 10 s, so passing shows
// that the child was stopped and not waited out.
TEST_F(PandocCommand, StopsAPandocThatHangs) {
  ::setenv("FAKE_PANDOC_SLEEP", "30", 1);
  ctx.time_limit = std::chrono::milliseconds(300);
  const auto start = std::chrono::steady_clock::now();
  const auto r = export_with_pandoc(ctx, "x", (dir / "o.epub").string(), "epub", false, fake(), json::object());
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "Pandoc Error: pandoc did not finish within 300 ms and was stopped");
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_TRUE(temp_root_empty());
}

TEST_F(PandocCommand, ReportsAProgramThatCannotBeStarted) {
  // Nothing in the install list and nothing on the search path.
  const std::string saved_path = ::getenv("PATH") ? ::getenv("PATH") : "";
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  // A setting that names nothing falls back to the bare name pandoc, which the bin folder on the
  // search path does not hold, as fake() was not called.
  const auto missing = export_with_pandoc(ctx, "x", (dir / "o.docx").string(), "docx", false,
                                          (dir / "no-such-pandoc").string(), json::object());
  // A folder exists, so it is taken as the program, and running it is refused with error 13.
  const auto folder =
      export_with_pandoc(ctx, "x", (dir / "o.docx").string(), "docx", false, dir.path().string(), json::object());
  ::setenv("PATH", saved_path.c_str(), 1);

  // Checked only after PATH is restored, since a failed ASSERT returns at once.
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "Failed to execute pandoc: No such file or directory (os error 2)");
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), "Failed to execute pandoc: Permission denied (os error 13)");
  EXPECT_TRUE(temp_root_empty());
}

TEST_F(PandocCommand, RefusesAnUnknownFormatOnlyAfterWritingTheInput) {
  const auto program = fake();
  const auto r = export_with_pandoc(ctx, "x", (dir / "o.pdf").string(), "pdf", false, program, json::object());
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "Unsupported format");
  EXPECT_FALSE(ran());

  // With nowhere to write the input, that failure comes first.
  ctx.temp_root = dir / "missing";
  // The format is still unknown here, so the error text shows which of the two failures comes
  // first.
  const auto unwritable = export_with_pandoc(ctx, "x", (dir / "o.pdf").string(), "pdf", false, program, json::object());
  ASSERT_FALSE(unwritable.has_value());
  EXPECT_EQ(unwritable.error(), "No such file or directory (os error 2)");
}

TEST_F(PandocCommand, DocxRunAnnouncesTheRewriteAndReturnsItsError) {
  // The stand-in writes no file, so the rewrite cannot open it.
  testing::internal::CaptureStdout();
  // The run itself succeeds, so the error comes from opening the missing o.docx afterwards.
  const auto r = export_with_pandoc(ctx, "x", (dir / "o.docx").string(), "docx", false, fake(), json::object());
  const auto printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "Applying ruby surgical transformation to DOCX...\n");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");

  ::setenv("FAKE_PANDOC_EXIT", "2", 1);
  testing::internal::CaptureStdout();
  const auto failed = export_with_pandoc(ctx, "x", (dir / "o.docx").string(), "docx", false, fake(), json::object());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no rewrite after a failed run";
  EXPECT_EQ(failed.error(), "Pandoc Error: ");
}

}  // namespace
