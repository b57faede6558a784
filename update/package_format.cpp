/*
 * Classifies a downloaded package by the bytes it starts with, checking the formats in a fixed
 * order and returning the first match.
 */
#include "update/package_format.h"

namespace update {
namespace {

bool starts_with(std::string_view bytes, std::string_view magic) {
  // Input shorter than the magic compares only its own bytes and never matches, so empty input is
  // unknown.
  return bytes.substr(0, magic.size()) == magic;
}

}  // namespace

PackageFormat recognise_package(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "PK\x03\x04"sv) || starts_with(bytes, "PK\x05\x06"sv) ||
      starts_with(bytes, "PK\x07\x08"sv) || starts_with(bytes, "PK00PK\x03\x04"sv))
    return PackageFormat::zip;
  if (starts_with(bytes, "MZ"sv)) return PackageFormat::nsis;
  if (starts_with(bytes, "!<arch>\ndebian-binary"sv)) return PackageFormat::deb;
  if (starts_with(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return PackageFormat::msi;
  return PackageFormat::unknown;
}

}  // namespace update
