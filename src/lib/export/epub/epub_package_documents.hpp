/*
 * Declares the writers of the book's container, display options, package and navigation files,
 * along with the table-of-contents name that three of them share.
 */
#pragma once

#include <string>
#include <string_view>

#include "export/epub/epub_book.hpp"

namespace calvenor::epub {

inline constexpr std::string_view kTocName = "Table Of Contents";

std::string container_xml();
std::string display_options_xml();
std::string package_document(const BookDescription& book);  // content.opf
std::string ncx_document(const BookDescription& book);      // toc.ncx
std::string nav_document(const BookDescription& book);      // nav.xhtml

}  // namespace calvenor::epub
