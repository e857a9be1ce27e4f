/*
 * Builds the framework's context from JSON and pages compiled into the program, with a few
 * environment variables on top. The manifests supply the identity, windows, command line arguments
 * and permissions; two path functions supply the folders. A malformed declaration throws, so
 * make_context either returns a complete context or none. The automation switch decides whether
 * the test hooks and test values are added.
 */
#include "shell/context.hpp"

#include "shell/automation.hpp"

#include "framework/acl.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace calvenor {
std::span<const fw::EmbeddedFile> embedded_pages();
namespace manifest {
// A const object at namespace scope has internal linkage by default; `extern` makes these refer to
// definitions in another source file.
extern const std::string_view app;
extern const std::string_view windows;
extern const std::string_view page_facilities;
extern const std::string_view main_window_extras;
extern const std::string_view security;
}
}  // namespace calvenor

namespace calvenor::shell {
namespace {

using nlohmann::json;

// Only "label" is required, and at() throws without it. {"label": "x"} alone gives a visible,
// resizable 800 by 600 window on index.html. A present value that cannot be converted throws
// instead of falling back to the default.
fw::WindowConfig window_from(const json& w) {
  fw::WindowConfig c;
  c.label = w.at("label");
  c.create = w.value("create", true);
  c.url = w.value("url", "index.html");
  c.title = w.value("title", "");
  c.width = w.value("width", 800);
  c.height = w.value("height", 600);
  // There is no default here: without the key, the minimum stays as WindowConfig initialises it.
  if (w.contains("minWidth")) c.min_width = w["minWidth"].get<int>();
  if (w.contains("minHeight")) c.min_height = w["minHeight"].get<int>();
  c.resizable = w.value("resizable", true);
  c.visible = w.value("visible", true);
  c.decorations = w.value("decorations", true);
  c.transparent = w.value("transparent", false);
  c.focus = w.value("focus", true);
  c.always_on_top = w.value("alwaysOnTop", false);
  c.devtools = w.value("devtools", false);
  c.separate_process = w.value("separateProcess", false);
  c.needs_compositing = w.value("needsCompositing", true);
  return c;
}

// The two permission lists and the page security settings, compiled in.
std::shared_ptr<const fw::Permissions> load_permissions() {
  std::vector<fw::PermissionSet> sets;
  for (std::string_view text : {manifest::page_facilities, manifest::main_window_extras}) {
    auto set = fw::parse_permission_set(text);
    // A set that does not parse aborts the start instead of leaving the pages with fewer
    // permissions than declared.
    if (!set) throw std::runtime_error(set.error());
    sets.push_back(std::move(*set));
  }
  // Test hooks exist only when the program is driven by the tests.
  if (automation_enabled()) sets.push_back({"automation-hooks", {"main"}, {}, {"test:allow-open-foreign-window", "test:allow-emit-from-worker"}});
  // The sets are combined only now, so the automation set has to be added before this call.
  auto table = fw::build_permissions(sets);
  if (!table) throw std::runtime_error(table.error());
  auto security = fw::parse_page_security(manifest::security);
  if (!security) throw std::runtime_error(security.error());
  // Filled in while the table can still be changed; after this it is shared as const.
  table->security = std::move(*security);
  return std::make_shared<const fw::Permissions>(std::move(*table));
}

// The AI test doubles' origin: honoured only under automation, and only as a
// loopback http origin, so it can never send a page's requests elsewhere.
std::optional<std::string> test_ai_origin() {
  if (!automation_enabled()) return std::nullopt;
  const char* v = std::getenv("CALVENOR_TEST_AI_ORIGIN");
  // regex_match has to cover the whole string, so the port is required and a trailing slash or
  // path is refused. A refused value is treated as if it were not set.
  if (!v || !std::regex_match(v, std::regex(R"(http://127\.0\.0\.1:[0-9]{1,5})"))) return std::nullopt;
  return std::string(v);
}

}  // namespace

fw::Context make_context() {
  // The variable's presence is enough, even with an empty value, but it has no effect without
  // automation.
  if (automation_enabled() && std::getenv("CALVENOR_TEST_FAIL_CONTEXT"))
    throw std::runtime_error("forced failure for a test");
  const json m = json::parse(manifest::app);
  fw::Context ctx;
  ctx.identity.product_name = m.at("productName");
  ctx.identity.version = m.at("version");
  ctx.identity.identifier = m.at("identifier");
  const json& pkg = m.at("package");
  ctx.identity.authors = pkg.at("authors");
  ctx.identity.description = pkg.at("description");
  ctx.identity.package_name = pkg.at("name");
  ctx.identity.automation_name = pkg.at("name");
  const json declared = json::parse(manifest::windows);
  // Windows keep the order of the manifest.
  for (const json& w : declared.at("windows")) ctx.windows.push_back(window_from(w));
  const json& cli = m.at("cli");
  ctx.cli.description = cli.at("description");
  // The values are passed by position, so their order must follow the fields of the argument type.
  // "index" is what match_command_line later sorts by.
  for (const json& a : cli.at("args"))
    ctx.cli.args.push_back({a.at("name"), a.at("index"), a.at("takesValue"), a.at("required"), a.at("description")});
  ctx.assets = fw::AssetTable(embedded_pages());
  ctx.permissions = load_permissions();
  ctx.resource_dir = resource_dir();
  ctx.web_extension_dir = web_extension_dir();
  ctx.allow_automation = automation_enabled();
  // Without an accepted origin the key is absent, not empty.
  if (auto origin = test_ai_origin()) ctx.page_values["testAiOrigin"] = *origin;
  return ctx;
}

namespace {

// The program in the build tree uses the sources' resources and the
// extension built beside it.
bool in_build_tree() {
  namespace fs = std::filesystem;
  // The error_code overloads keep a failed lookup from throwing; any failure counts as not being
  // in the build tree, which selects the installed paths.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // equivalent() compares the directories themselves, not their spelling, so a build folder
  // reached through a symbolic link still matches.
  return !ec && fs::equivalent(exe.parent_path(), CALVENOR_BUILD_DIR, ec);
}

}  // namespace

std::filesystem::path resource_dir() {
  // An empty override counts as unset here, unlike in web_extension_dir.
  if (const char* o = std::getenv("CALVENOR_RESOURCE_DIR"); o && *o) return o;
  return in_build_tree() ? std::filesystem::path(CALVENOR_SOURCE_DIR) : std::filesystem::path(CALVENOR_INSTALLED_RESOURCES);
}

std::filesystem::path web_extension_dir() {
  // Empty is a meaningful value here, so only the variable's presence is tested.
  if (const char* o = std::getenv("CALVENOR_WEB_EXTENSION_DIR")) return o;
  return in_build_tree() ? std::filesystem::path(CALVENOR_BUILD_DIR) / "web-extension"
                         : std::filesystem::path(CALVENOR_INSTALLED_WEB_EXTENSION);
}

}  // namespace calvenor::shell
