/*
 * Turns the JSON argument into EpubSection values. read_epub_sections() walks the array and hands
 * each element to read_epub_section(), which chooses the object or the array form by the element's
 * type. The first bad element ends the reading with its error, and no partial list is returned.
 */
#include "export/epub/epub_section.hpp"

#include "export/epub/epub_json_reader.hpp"

namespace calvenor {
namespace {

using epub::invalid_length;
using epub::invalid_type;
using epub::missing_field;

constexpr std::string_view kStructName = "struct EpubSection";
constexpr std::string_view kTwoElements = "struct EpubSection with 2 elements";

std::expected<EpubSection, std::string> read_object(const nlohmann::json& object) {
  // Members are examined in key order ("content" before "title"), so a wrong
  // value is reported before a missing one.
  const std::string* content = nullptr;
  // Both pointers refer to strings inside `object`; they are copied at the return.
  const std::string* title = nullptr;
  for (const auto& [key, member] : object.items()) {
    // Unknown members are ignored, whatever their type.
    if (key != "content" && key != "title") continue;
    // {"content": 5} therefore reports the integer and not the missing title.
    if (!member.is_string()) return std::unexpected(invalid_type(member, "a string"));
    (key == "content" ? content : title) = &member.get_ref<const std::string&>();
  }
  // With both members absent, the title is the one reported.
  if (!title) return std::unexpected(missing_field("title"));
  if (!content) return std::unexpected(missing_field("content"));
  return EpubSection{*title, *content};
}

std::expected<EpubSection, std::string> read_array(const nlohmann::json& array) {
  EpubSection section;
  // Sets the order of the array form: title first, then content.
  std::string* fields[] = {&section.title, &section.content};
  for (std::size_t i = 0; i < 2; ++i) {
    // The length reported is the number of elements present: ["a"] fails at i = 1 with "invalid
    // length 1".
    if (array.size() <= i) return std::unexpected(invalid_length(i, kTwoElements));
    const auto& element = array[i];
    if (!element.is_string()) return std::unexpected(invalid_type(element, "a string"));
    *fields[i] = element.get<std::string>();
  }
  // Checked after the first two elements, so a wrong type among them is reported before a surplus
  // element.
  if (array.size() > 2) return std::unexpected(invalid_length(array.size(), "fewer elements in array"));
  return section;
}

}  // namespace

std::expected<EpubSection, std::string> read_epub_section(const nlohmann::json& value) {
  if (value.is_object()) return read_object(value);
  if (value.is_array()) return read_array(value);
  return std::unexpected(epub::invalid_type(value, kStructName));
}

std::expected<std::vector<EpubSection>, std::string> read_epub_sections(const nlohmann::json& value) {
  if (!value.is_array()) return std::unexpected(epub::invalid_type(value, "a sequence"));
  std::vector<EpubSection> sections;
  sections.reserve(value.size());
  for (const auto& element : value) {
    auto section = read_epub_section(element);
    if (!section) return std::unexpected(std::move(section.error()));
    sections.push_back(std::move(*section));
  }
  return sections;
}

}  // namespace calvenor
