// The document commands: read, save, save bytes, read bytes, list a folder.
#include "documents/list_files.hpp"
#include "documents/read_binary_file.hpp"
#include "documents/read_file.hpp"
#include "documents/write_file.hpp"
#include "shell/commands.hpp"

namespace calvenor::shell {

void cmd_read_file(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.text("path"));
  if (!args) return;
  auto file = documents::read_file(std::get<0>(*args));
  if (!file) return inv.reject(file.error());
  // The text goes to the page as one part of a frame, without JSON escaping.
  inv.resolve(fw::json{{"content", std::move(file->content)},
                       {"encoding", std::move(file->encoding)},
                       {"lineEnding", std::move(file->line_ending)}});
}

void cmd_write_file(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  // The content is saved from the arguments themselves: a 20 MB novel is not copied first.
  auto args = fw::read_args(inv, a.text("path"), a.text_view("content"), a.text_view("encoding"));
  if (!args) return;
  const auto& [path, content, encoding] = *args;
  auto r = documents::write_file(path, content, encoding);
  r ? inv.resolve(nullptr) : inv.reject(r.error());
}

void cmd_force_save_file(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.text("path"), a.bytes("content"));
  if (!args) return;
  const auto& [path, content] = *args;
  auto r = documents::force_save_file(path, content);
  r ? inv.resolve(nullptr) : inv.reject(r.error());
}

void cmd_read_binary_file(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.text("path"));
  if (!args) return;
  auto bytes = documents::read_binary_file(std::get<0>(*args));
  if (!bytes) return inv.reject(bytes.error());
  // Bytes reach the page as a Uint8Array.
  inv.resolve(fw::json::binary(std::move(*bytes)));
}

void cmd_list_files(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.text("dirPath"));
  if (!args) return;
  auto entries = documents::list_files(std::get<0>(*args));
  if (!entries) return inv.reject(entries.error());
  fw::json out = fw::json::array();
  for (const auto& e : *entries) out.push_back(documents::to_json(e));
  inv.resolve(out);
}

}  // namespace calvenor::shell
