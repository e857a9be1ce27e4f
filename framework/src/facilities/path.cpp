// Path arithmetic and the well-known folders, for pages.
#include "facilities/op.hpp"
#include "framework/facilities.hpp"
#include "scope.hpp"

namespace fw {
namespace {

namespace stdfs = std::filesystem;

// Gives the list that "join" and "resolve" build on. One element that is not a string rejects the
// whole call, while an empty list is accepted and passed on as an empty vector.
std::expected<std::vector<std::string>, std::string> paths_arg(const Invocation& inv) {
  const json& a = inv.args();
  if (!a.is_object() || !a.contains("paths") || !a["paths"].is_array())
    return std::unexpected(invalid_args(inv.name(), "paths", "expected a list of paths"));
  std::vector<std::string> out;
  for (const auto& p : a["paths"]) {
    if (!p.is_string()) return std::unexpected(invalid_args(inv.name(), "paths", describe_unexpected(p, "a string")));
    out.push_back(p.get<std::string>());
  }
  return out;
}

// An operation on the one path the page gives.
Command path_op(const char* name, std::function<Reply(const std::string&, const Invocation&)> body) {
  // The body is captured by copy, since the command runs long after path_op has returned.
  auto run = [body](const Call& c, const std::string& p) { return body(p, c.invocation); };
  return {std::string("path|") + name, Thread::main, handler(run, arg::text("path"))};
}

}  // namespace

void register_path_ops(App& app) {
  app.impl().register_ops({
      {"path|resolve_directory", Thread::main, [](const Call& c) -> Reply {
        App& app = c.app;
        const Invocation& inv = c.invocation;
        const json& a = inv.args();
        // A missing or non-string `directory` becomes an empty name and goes through the same
        // lookup as a given one, so it gets no argument error of its own.
        std::string dir = a.is_object() && a.contains("directory") && a["directory"].is_string() ? a["directory"].get<std::string>() : "";
        auto base = ops::base_directory(app, dir);
        if (!base) return std::unexpected("unknown path");
        // Two layers: the outer one fails on a bad argument, the inner one is empty when the page
        // gave none. An absent or empty `path` answers the base folder itself.
        auto sub = Args(inv).optional_text("path");
        if (!sub) return std::unexpected(sub.error());
        return json((*sub && !(*sub)->empty() ? normalise(**sub, *base) : *base).string());
      }},
      {"path|join", Thread::main, [](const Call& c) -> Reply {
        const Invocation& inv = c.invocation;
        auto parts = paths_arg(inv);
        if (!parts) return std::unexpected(parts.error());
        stdfs::path out;
        // An absolute part replaces all that came before it: "a", "/b", "c" gives "/b/c".
        for (const auto& p : *parts) out /= p;
        return json(out.lexically_normal().string());
      }},
      {"path|resolve", Thread::main, [](const Call& c) -> Reply {
        const Invocation& inv = c.invocation;
        auto parts = paths_arg(inv);
        if (!parts) return std::unexpected(parts.error());
        // Starting from the process's current folder makes relative parts absolute. With no parts
        // the answer is that folder.
        stdfs::path out = stdfs::current_path();
        for (const auto& p : *parts) out /= p;
        return json(normalise(out).string());
      }},
      path_op("normalize", [](const std::string& p, const Invocation&) -> Reply {
        return json(normalise(p).string());
      }),
      path_op("dirname", [](const std::string& p, const Invocation&) -> Reply {
        // The parent of "/" is "/" itself, so asking for the root's parent is no error.
        auto parent = normalise(p).parent_path();
        if (parent.empty()) return std::unexpected("Path does not have a parent");
        return json(parent.string());
      }),
      path_op("basename", [](const std::string& p, const Invocation& inv) -> Reply {
        std::string name = normalise(p).filename().string();
        auto ext = Args(inv).optional_text("ext");
        // The suffix is compared as plain text, dot included: "a.txt" with ".txt" gives "a", with
        // "txt" gives "a.". A name equal to the suffix stays whole, so the answer is not cut to
        // nothing. An `ext` that fails to read is ignored here.
        if (ext && *ext && name.size() > (*ext)->size() && name.ends_with(**ext)) name.resize(name.size() - (*ext)->size());
        return json(name);
      }),
      path_op("extname", [](const std::string& p, const Invocation&) -> Reply {
        // extension() keeps the dot, which is cut off below: "a.tar.gz" gives "gz". A leading dot
        // alone does not count, so ".profile" has no extension.
        std::string ext = stdfs::path(p).extension().string();
        if (ext.empty()) return std::unexpected("Path does not have an extension");
        return json(ext.substr(1));
      }),
      path_op("is_absolute", [](const std::string& p, const Invocation&) -> Reply {
        return json(stdfs::path(p).is_absolute());
      }),
  });
}

}  // namespace fw
