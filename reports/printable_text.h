// Text as a printed page can carry it.
#pragma once

#include <string>
#include <string_view>

namespace reports {

// `text` with every character a PDF cannot draw replaced by U+FFFD, so the
// reader sees that something was there: broken UTF-8 (as core::repair_utf8
// repairs it), the noncharacters (U+FDD0..U+FDEF and the last two code
// points of every plane), and the C0 and C1 controls and DEL, except the
// tab and the line breaks (LF, CR) the layout knows. Cannot fail.
std::string printable_text(std::string_view text);

}  // namespace reports
