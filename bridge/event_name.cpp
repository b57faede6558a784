#include "bridge/event_name.h"

#include <locale.h>
#include <wctype.h>

#include <optional>

namespace bridge {

namespace {

// Decodes the UTF-8 character at `text[pos]`, advancing `pos`; nothing for an
// invalid, overlong or surrogate sequence.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length;
  char32_t value;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  pos += length;
  return value;
}

// The C library's Unicode classification, through a "C.UTF-8" locale object
// of our own so the process's global locale is neither read nor changed.
class UnicodeClasses {
 public:
  UnicodeClasses() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
  ~UnicodeClasses() {
    if (locale_ != static_cast<locale_t>(0)) freelocale(locale_);
  }
  UnicodeClasses(const UnicodeClasses&) = delete;
  UnicodeClasses& operator=(const UnicodeClasses&) = delete;

  // Letters and digits of any script. Without the locale only ASCII ones
  // can be told apart.
  bool is_alphanumeric(char32_t c) const {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (locale_ == static_cast<locale_t>(0)) return false;
    return iswalnum_l(static_cast<wint_t>(c), locale_) != 0;
  }

 private:
  locale_t locale_;
};

const UnicodeClasses& unicode_classes() {
  static const UnicodeClasses classes;  // read-only after its thread-safe construction
  return classes;
}

}  // namespace

bool is_valid_event_text(std::string_view text) {
  const auto& classes = unicode_classes();
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = next_code_point(text, pos);
    if (!c) return false;
    if (*c == '-' || *c == '/' || *c == ':' || *c == '_') continue;
    if (!classes.is_alphanumeric(*c)) return false;
  }
  return true;
}

Result<void> check_event_name(std::string_view name) {
  if (!is_valid_event_text(name)) return make_error(kInvalidEventName);
  return {};
}

Result<void> check_window_label(std::string_view label) {
  if (!is_valid_event_text(label)) return make_error(kInvalidWindowLabel);
  return {};
}

}  // namespace bridge
