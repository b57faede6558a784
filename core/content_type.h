// The content type of a page file: its bytes' signature first, then the
// requested name's suffix.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Type from known file signatures (HTML documents after leading white space,
// case-insensitively; a few image formats); empty when none matches. Script
// and style sheet texts never match.
std::string sniff_content_type(std::string_view bytes);

// Type from the text after the last "." of `name` (the whole name when it has
// no "."), case as it stands; "text/html" for any suffix not in the table.
std::string content_type_for_suffix(std::string_view name);

// The type a response carries: for a name ending in ".svg" the suffix decides
// alone; otherwise a sniffed type other than "text/plain" wins over the suffix.
std::string content_type_of(std::string_view name, std::string_view bytes);

}  // namespace core
