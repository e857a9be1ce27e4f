/*
 * Finds embedded files by path, decompresses them with Brotli and maps a name's extension to a
 * MIME type. The lookup is a binary search, so the table has to be sorted by path in byte order.
 * Reading builds on the lookup; the MIME mapping stands apart from both.
 */
#include "framework/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cctype>

namespace fw {

const EmbeddedFile* AssetTable::find(std::string_view path) const noexcept {
  auto it = std::lower_bound(files_.begin(), files_.end(), path,
                             [](const EmbeddedFile& f, std::string_view p) { return f.path < p; });
  // The search stops at the first entry not less than `path`, which may be a later name, so only
  // an equal path counts as found.
  if (it == files_.end() || it->path != path) return nullptr;
  return &*it;
}

std::optional<std::string> AssetTable::read(std::string_view path) const {
  const EmbeddedFile* f = find(path);
  if (!f) return std::nullopt;
  // The recorded size is the decompressed one. Brotli takes it as the buffer's capacity and writes
  // back the real count, so data that comes out longer or shorter gives nullopt.
  std::string out(f->size, '\0');
  size_t out_size = out.size();
  auto rc = BrotliDecoderDecompress(f->compressed.size(), reinterpret_cast<const uint8_t*>(f->compressed.data()),
                                    &out_size, reinterpret_cast<uint8_t*>(out.data()));
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != f->size) return std::nullopt;
  return out;
}

std::string_view content_type_for(std::string_view path) noexcept {
  auto dot = path.rfind('.');
  // Only the text after the last dot counts: "a.tar.gz" gives "gz", which has no row and falls to
  // the default, as does a name without a dot.
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  struct Row {
    std::string_view ext, type;
  };
  static constexpr Row rows[] = {
      {"html", "text/html"},          {"htm", "text/html"},          {"js", "text/javascript"},
      {"mjs", "text/javascript"},     {"css", "text/css"},           {"json", "application/json"},
      {"svg", "image/svg+xml"},       {"png", "image/png"},          {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},         {"gif", "image/gif"},          {"webp", "image/webp"},
      {"bmp", "image/bmp"},           {"ico", "image/x-icon"},       {"avif", "image/avif"},
      {"woff", "font/woff"},          {"woff2", "font/woff2"},       {"ttf", "font/ttf"},
      {"otf", "font/otf"},            {"mp3", "audio/mpeg"},         {"ogg", "audio/ogg"},
      {"oga", "audio/ogg"},           {"wav", "audio/wav"},          {"flac", "audio/flac"},
      {"m4a", "audio/mp4"},           {"aac", "audio/aac"},          {"opus", "audio/ogg"},
      {"mp4", "video/mp4"},           {"webm", "video/webm"},        {"txt", "text/plain"},
      {"md", "text/markdown"},        {"xml", "application/xml"},    {"pdf", "application/pdf"},
      {"wasm", "application/wasm"},   {"map", "application/json"},   {"cvnd", "application/zip"},
      {"zip", "application/zip"},     {"epub", "application/epub+zip"},
  };
  std::string lower(ext.size(), '\0');
  // std::tolower is undefined for negative values, hence the unsigned char. "PNG" finds the "png"
  // row.
  std::transform(ext.begin(), ext.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const Row& r : rows)
    if (r.ext == lower) return r.type;
  return "application/octet-stream";
}

}  // namespace fw
