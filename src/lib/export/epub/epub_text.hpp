#pragma once

#include <string>
#include <string_view>

namespace calvenor::epub {

// "&", "<" and ">" as character references: text content of an XML element.
std::string escape_xml_text(std::string_view text);

// As escape_xml_text, plus the double quote: a double-quoted attribute value.
std::string escape_xml_attribute(std::string_view text);

// The text a reader shows for a piece of XHTML character data that may hold
// character references and inline elements: tags dropped, ruby readings
// (rt, rp) left out, the predefined and numeric references decoded.
std::string markup_to_plain_text(std::string_view markup);

// True when the text holds nothing but Unicode White_Space characters.
bool is_blank(std::string_view text);

// True when the path, lower-cased, ends with ".png".
bool has_png_extension(std::string_view path);

}  // namespace calvenor::epub
