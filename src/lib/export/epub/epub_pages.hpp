#pragma once

#include <string>
#include <string_view>

// The documents the export writes itself; the packager adds the rest.
namespace calvenor::epub {

// "style.css", linked by every page.
std::string_view book_stylesheet();

// "title_page.xhtml": the book title as head title and heading, the author
// below; both are escaped as text.
std::string title_page(std::string_view book_title, std::string_view author);

// "page_{n}.xhtml": the title and the body markup are inserted as given.
std::string chapter_page(std::string_view title, std::string_view content);

// "cover.xhtml", showing "images/cover.jpg".
std::string_view cover_page();

}  // namespace calvenor::epub
