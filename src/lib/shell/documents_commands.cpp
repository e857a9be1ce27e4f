// The document commands: read, save, save bytes, read bytes, list a folder.
#include "documents/byte_array_json.hpp"
#include "documents/list_files.hpp"
#include "documents/read_binary_file.hpp"
#include "documents/json_text.hpp"
#include "documents/read_file.hpp"
#include "documents/write_file.hpp"
#include "shell/commands.hpp"

namespace calvenor::shell {

void cmd_read_file(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto path = a.text("path");
  if (!path) return inv.reject(path.error());
  auto file = documents::read_file(*path);
  if (!file) return inv.reject(file.error());
  std::string reply = " ";
  documents::append_json(reply, *file);
  inv.resolve_raw({std::move(reply)});
}

void cmd_write_file(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto path = a.text("path");
  if (!path) return inv.reject(path.error());
  auto content = a.text("content");
  if (!content) return inv.reject(content.error());
  auto encoding = a.text("encoding");
  if (!encoding) return inv.reject(encoding.error());
  auto r = documents::write_file(*path, *content, *encoding);
  r ? inv.resolve(nullptr) : inv.reject(r.error());
}

void cmd_force_save_file(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto path = a.text("path");
  if (!path) return inv.reject(path.error());
  auto content = a.bytes("content");
  if (!content) return inv.reject(content.error());
  auto r = documents::force_save_file(*path, *content);
  r ? inv.resolve(nullptr) : inv.reject(r.error());
}

void cmd_read_binary_file(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto path = a.text("path");
  if (!path) return inv.reject(path.error());
  auto bytes = documents::read_binary_file(*path);
  if (!bytes) return inv.reject(bytes.error());
  // Written straight as JSON text: no json node per byte.
  inv.resolve_raw({documents::bytes_to_json_array(*bytes)});
}

void cmd_list_files(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto dir = a.text("dirPath");
  if (!dir) return inv.reject(dir.error());
  auto entries = documents::list_files(*dir);
  if (!entries) return inv.reject(entries.error());
  fw::json out = fw::json::array();
  for (const auto& e : *entries) out.push_back(documents::to_json(e));
  inv.resolve(out);
}

}  // namespace calvenor::shell
