// Recognising an update package by its first bytes.
#pragma once

#include <string_view>

namespace update {

enum class PackageFormat {
  zip,       // a ZIP archive holding the installer
  nsis,      // a bare Windows executable ("MZ"), taken as an NSIS installer
  msi,       // a compound document, the container of MSI packages
  deb,       // a Debian binary package
  unknown,
};

// ZIP: "PK" followed by 03 04, 05 06 or 07 08, or the spanned-archive marker
// "PK00PK" 03 04. Executable: "MZ". Compound document: D0 CF 11 E0 A1 B1 1A E1.
// Debian package: an ar archive ("!<arch>\n") whose first member is
// "debian-binary", as dpkg requires. Anything else, including fewer than
// 2 bytes, is unknown.
PackageFormat recognise_package(std::string_view bytes);

}  // namespace update
