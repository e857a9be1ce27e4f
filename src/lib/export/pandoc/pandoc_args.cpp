/*
 * Turns a request into pandoc's argument list, input path first and program name left out. Title
 * and author come from the metadata, the language is fixed, and the format then selects the output
 * and layout options. Each argument is an element of its own, so spaces and quotes in a title or
 * path need no escaping.
 */
#include "export/pandoc/pandoc_args.hpp"

namespace calvenor::pandoc {

namespace {

// The result points into metadata and is valid only while that object lives unchanged. A missing,
// null or numeric member gives nullptr, and the caller leaves the option out.
const std::string* string_member(const nlohmann::json& metadata, const char* name) {
  if (!metadata.is_object()) return nullptr;
  const auto it = metadata.find(name);
  if (it == metadata.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

std::string style_sheet(const std::filesystem::path& resource_dir, const char* name) {
  return (resource_dir / "styles" / name).string();
}

}  // namespace

std::expected<std::vector<std::string>, std::string> build_pandoc_args(const PandocArgsRequest& r) {
  std::vector<std::string> args{r.input_path, "--standalone"};
  if (const auto* title = string_member(r.metadata, "title")) {
    args.insert(args.end(), {"--metadata", "title=" + *title});
  }
  if (const auto* author = string_member(r.metadata, "author")) {
    args.insert(args.end(), {"--metadata", "author=" + *author});
  }
  args.insert(args.end(), {"--metadata", "lang=ja-JP"});

  if (r.format == "epub") {
    args.insert(args.end(), {"-o", r.output_path});
    if (r.is_vertical) {
      args.insert(args.end(), {"--css", style_sheet(r.resource_dir, "epubvertical.css"), "--metadata",
                               "page-progression-direction=rtl"});
    }
    // An empty cover counts as no cover, whereas an empty title or author is still passed on.
    if (const auto* cover = string_member(r.metadata, "cover"); cover && !cover->empty()) {
      args.push_back("--epub-cover-image=" + *cover);
    }
  } else if (r.format == "html") {
    const char* embed = r.html_embedding == HtmlEmbedding::self_contained ? "--self-contained" : "--embed-resources";
    args.insert(args.end(), {"-o", r.output_path, embed, "--standalone"});
    if (r.is_vertical) args.insert(args.end(), {"--css", style_sheet(r.resource_dir, "vertical.css")});
  } else if (r.format == "docx") {
    args.insert(args.end(), {"-o", r.output_path});
  } else {
    return std::unexpected(std::string("Unsupported format"));
  }
  return args;
}

}  // namespace calvenor::pandoc
