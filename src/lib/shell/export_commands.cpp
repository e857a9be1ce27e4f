// The two export commands: EPUB built in-process, and pandoc.
#include "export/epub/epub_export.hpp"
#include "export/pandoc/pandoc_export.hpp"
#include "shell/commands.hpp"
#include "shell/context.hpp"

namespace calvenor::shell {

void cmd_export_epub(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.text("path"), a.text("title"), a.text("author"), a.optional_text("coverPath"),
                            a.custom("sections", read_epub_sections));
  if (!args) return;
  // The bindings unpack by position, so they must keep the order of the read_args call: path,
  // title and author are all read as text, and a swap there would go unnoticed by the compiler.
  const auto& [path, title, author, cover, sections] = *args;
  answer(inv, export_epub(path, title, author, cover, sections));
}

// Needs the App, unlike the EPUB command, because the PandocContext is filled anew on each call
// from the app's own resource directory, with "resources" appended.
void cmd_export_with_pandoc(fw::App& app, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.text("sourceContent"), a.text("outputPath"), a.text("format"),
                            a.boolean("isVertical"), a.optional_text("pandocPathSetting"), a.any("metadata"));
  if (!args) return;
  const auto& [source, output, format, vertical, setting, metadata] = *args;
  pandoc::PandocContext ctx;
  ctx.resource_dir = app.context().resource_dir / "resources";
  answer(inv, pandoc::export_with_pandoc(ctx, source, output, format, vertical, setting, metadata));
}

}  // namespace calvenor::shell
