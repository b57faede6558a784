/*
 * Picks a response's MIME type for a page file. Known signatures at the start of the bytes come
 * first: PNG, GIF, JPEG and WebP, then HTML tags after leading white space. Otherwise the name's
 * suffix is looked up in a fixed table, with text/html as the fallback. content_type_of ties the
 * two together and leaves SVG files to the suffix alone.
 */
#include "core/content_type.h"

#include <array>
#include <utility>

namespace core {

namespace {

bool is_html_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when `text` begins with `pattern` (upper case) ignoring the case of
// A-Z, and the byte after it is ">" or a space.
bool starts_with_tag(std::string_view text, std::string_view pattern) {
  // The text must be longer than the pattern so that the byte after it can be checked. "<B>"
  // matches "<B", but "<BODYX" matches neither "<BODY" nor "<B".
  if (text.size() <= pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Only the text is upper-cased, and the patterns are written in upper case, so "<Html>"
    // matches "<HTML".
    if (ascii_upper(text[i]) != pattern[i]) return false;
  }
  const char after = text[pattern.size()];
  return after == '>' || after == ' ';
}

bool looks_like_html(std::string_view bytes) {
  static constexpr std::array<std::string_view, 17> kTags = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",   "<DIV",   "<FONT", "<TABLE",
      "<A",             "<STYLE", "<TITLE", "<B",     "<BODY",   "<BR", "<P",     "<!--"};
  std::size_t start = 0;
  while (start < bytes.size() && is_html_space(bytes[start])) ++start;
  const std::string_view text = bytes.substr(start);
  for (std::string_view tag : kTags) {
    if (starts_with_tag(text, tag)) return true;
  }
  return false;
}

}  // namespace

std::string sniff_content_type(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (bytes.starts_with("\x89PNG\r\n\x1A\n"sv)) return "image/png";
  if (bytes.starts_with("GIF87a"sv) || bytes.starts_with("GIF89a"sv)) return "image/gif";
  if (bytes.starts_with("\xFF\xD8\xFF"sv)) return "image/jpeg";
  // WebP needs the RIFF header plus the WEBP marker at bytes 8 to 11; the size check keeps substr
  // within the bytes.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv) return "image/webp";
  if (looks_like_html(bytes)) return "text/html";
  return "";
}

std::string content_type_for_suffix(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
      {"js", "text/javascript"},     {"mjs", "text/javascript"},
      {"css", "text/css"},           {"less", "text/css"},
      {"sass", "text/css"},          {"styl", "text/css"},
      {"html", "text/html"},         {"json", "application/json"},
      {"jsonld", "application/ld+json"}, {"csv", "text/csv"},
      {"ico", "image/vnd.microsoft.icon"}, {"svg", "image/svg+xml"},
      {"txt", "text/plain"},         {"rtf", "application/rtf"},
      {"mp4", "video/mp4"},          {"bin", "application/octet-stream"},
  }};
  const std::size_t dot = name.rfind('.');
  // The suffix is compared as it stands, so "APP.JS" falls back to text/html. A name with no dot
  // is compared whole.
  const std::string_view suffix = dot == std::string_view::npos ? name : name.substr(dot + 1);
  for (const auto& [known, type] : kTypes) {
    if (suffix == known) return std::string(type);
  }
  return "text/html";
}

std::string content_type_of(std::string_view name, std::string_view bytes) {
  // For .svg names the sniff is skipped, so an SVG file starting with an HTML-like tag such as
  // "<!--" is still served as image/svg+xml.
  if (!name.ends_with(".svg")) {
    std::string sniffed = sniff_content_type(bytes);
    if (!sniffed.empty() && sniffed != "text/plain") return sniffed;
  }
  return content_type_for_suffix(name);
}

}  // namespace core
