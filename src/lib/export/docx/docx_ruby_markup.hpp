#pragma once
// Turns ruby notation (｜base《reading》 and kanji《reading》) in the text of a
// WordprocessingML main document part into w:ruby runs.
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace calvenor::pandoc {

struct RubyPatternDeleter {
  void operator()(void* code) const;
};

class RubyPattern {
 public:
  explicit RubyPattern(std::string_view source);  // the sources are constants that compile
  void* code() const { return code_.get(); }

 private:
  std::unique_ptr<void, RubyPatternDeleter> code_;
};

// A bar (| or ｜), a base up to the first 《, and a reading.
const RubyPattern& explicit_ruby_pattern();
// A run of characters of the Han script directly before 《reading》.
const RubyPattern& kanji_run_ruby_pattern();

// Replaces every match in one stretch of w:t character data. `run_properties`
// (the run's own w:rPr element, or empty) is given to the base and to the run
// that takes the rest of the text, so they keep the run's formatting.
std::string replace_ruby_markup(const RubyPattern& pattern, std::string_view text,
                                std::string_view run_properties = {});

// Both passes over the character data of every w:t element; attributes and
// other elements are left alone. The error is for text that is not UTF-8.
std::expected<std::string, std::string> rewrite_document_xml(std::string_view xml);

}  // namespace calvenor::pandoc
