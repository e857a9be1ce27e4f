/*
 * Turns a store file into a JSON object with a state that tells an absent file from a damaged one,
 * and writes such an object back with owner-only access.
 */
#include "facilities/store_file.hpp"

#include <fstream>
#include <sstream>

#include "framework/posix/safe_replace.hpp"

namespace fw::store {

LoadedFile read_store_file(const std::filesystem::path& file) {
  LoadedFile out;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // A failed check counts as present: calling the file missing would let a save replace content
    // nobody has read.
    out.state = std::filesystem::exists(file, ec) || ec ? FileState::Unreadable : FileState::Missing;
    return out;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    out.state = FileState::Unreadable;
    return out;
  }
  // Parsing without exceptions gives a discarded value on bad text. An empty file, an array or a
  // bare number ends as Unreadable too.
  auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    out.state = FileState::Unreadable;
    return out;
  }
  out.data = std::move(parsed);
  out.state = FileState::Read;
  return out;
}

std::expected<void, std::string> write_store_file(const std::filesystem::path& file, const nlohmann::json& data) {
  // Invalid UTF-8 in a string is replaced in the output; the default handler would throw here.
  const std::string text = data.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  posix::replace_options options;
  options.mode = 0600;
  return posix::replace_file(file.string(), text, options);
}

}  // namespace fw::store
