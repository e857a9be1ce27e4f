// The two export commands: EPUB built in-process, and pandoc.
#include "export/epub_export.hpp"
#include "export/pandoc_export.hpp"
#include "shell/commands.hpp"
#include "shell/context.hpp"

namespace calvenor::shell {

void cmd_export_epub(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto path = a.text("path");
  if (!path) return inv.reject(path.error());
  auto title = a.text("title");
  if (!title) return inv.reject(title.error());
  auto author = a.text("author");
  if (!author) return inv.reject(author.error());
  auto cover = a.optional_text("coverPath");
  if (!cover) return inv.reject(cover.error());
  auto sections = a.custom("sections", read_epub_sections);
  if (!sections) return inv.reject(sections.error());
  answer(inv, export_epub(*path, *title, *author, *cover, *sections));
}

void cmd_export_with_pandoc(fw::App& app, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto source = a.text("sourceContent");
  if (!source) return inv.reject(source.error());
  auto output = a.text("outputPath");
  if (!output) return inv.reject(output.error());
  auto format = a.text("format");
  if (!format) return inv.reject(format.error());
  auto vertical = a.boolean("isVertical");
  if (!vertical) return inv.reject(vertical.error());
  auto setting = a.optional_text("pandocPathSetting");
  if (!setting) return inv.reject(setting.error());
  auto metadata = a.any("metadata");
  if (!metadata) return inv.reject(metadata.error());
  pandoc::PandocContext ctx;
  ctx.resource_dir = app.context().resource_dir / "resources";
  answer(inv, pandoc::export_with_pandoc(ctx, *source, *output, *format, *vertical, *setting, *metadata));
}

}  // namespace calvenor::shell
