#pragma once

#include <string>
#include <vector>

// What the package documents describe: metadata, manifest, reading order.
namespace calvenor::epub {

struct ManifestItem {
  std::string id;
  std::string href;  // relative to OEBPS
  std::string media_type;
};

struct ContentDocument {
  std::string id;
  std::string href;
  std::string title;       // plain text; an empty one gets no table-of-contents entry
  std::string guide_kind;  // empty: no guide reference
};

struct BookDescription {
  std::string identifier;  // "urn:uuid:..."
  std::string title;
  std::string language;
  std::vector<std::string> creators;
  bool has_cover = false;
  std::vector<ManifestItem> manifest;  // what was added, in order
  std::vector<ContentDocument> spine;
};

}  // namespace calvenor::epub
