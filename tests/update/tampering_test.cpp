// Nothing unverified is ever installed: every kind of tampering with the
// package, its signature or the key is refused with its exact text, and
// nothing is written before the signature holds. Archives that would write
// outside the update folder are refused before anything is started.
#include <gtest/gtest.h>

#include <sodium.h>

#include <functional>

#include "tests/update/support/files.h"
#include "tests/update/support/update_fixture.h"
#include "tests/update/support/zip_maker.h"
#include "update/base64_text.h"
#include "update/installation.h"
#include "update/update_check.h"

namespace {

using update_test::UpdateFixture;
using update_test::ZipEntry;

// Splits text into its newline-terminated lines; any text after the last newline is dropped, so
// "a\nb" gives only "a".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

// Reverses lines_of for text that ends in a newline: each line gets its '\n' back, so
// join_lines(lines_of(t)) equals t.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (auto& l : lines) text += l + "\n";
  return text;
}

// The buffer is sized to the Base64 input length, which always exceeds the decoded length, then
// trimmed to the byte count libsodium reports.
std::string decode(const std::string& b64) {
  std::string bytes(b64.size(), '\0');
  std::size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), b64.data(),
                    b64.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  bytes.resize(length);
  return bytes;
}

// Flips one byte of the binary content of line `line` of a minisign file.
std::string flip_in_line(const std::string& text, std::size_t line, std::size_t byte,
                         char mask = 0x01) {
  auto lines = lines_of(text);
  std::string bytes = decode(lines[line]);
  bytes[byte] ^= mask;
  lines[line] = update::encode_base64(bytes);
  return join_lines(lines);
}

const std::string kExe = "MZ installer body";

// One row of the table below, filled in field order. The fields after `expected` default to false,
// so rows that fail before any folder exists may stop at the expected text.
struct Case {
  std::string name;
  std::string package;                                          // what the server sends
  std::function<std::string(const std::string&)> signed_bytes;  // what was signed, from package
  bool legacy = false;
  // Changes the signature file's text after signing.
  std::function<std::string(const std::string&)> tamper_signature;
  std::optional<std::string> public_key;  // replaces the right key
  std::string expected;                   // "" when the installer starts
  bool folder_made = false;               // verification passed, the folder exists
  bool unpacked = false;                  // the archive was safe and was unpacked
};

// The identity transform, used where the package or the signature text stays as it is.
std::string same(const std::string& s) { return s; }

class Tampering : public UpdateFixture {};

TEST_F(Tampering, EveryAlterationIsRefusedBeforeAnythingIsWritten) {
  const std::string kVerify = "Verify signature error: ";
  const std::string kFailed = kVerify + "The signature verification failed";
  // A second key pair; a signature made with the suite's keys does not match its public key id.
  update_test::MinisignKeys other_keys;
  // Each of these archives carries one entry the unpacker must refuse; the last has no bad entry,
  // but no installer either.
  std::string zip_escape = update_test::make_zip({{"../x.exe", "MZ"}});
  std::string zip_absolute = update_test::make_zip({{"/tmp/x.exe", "MZ"}});
  std::string zip_drive = update_test::make_zip({{"C:/x.exe", "MZ"}});
  std::string zip_link = update_test::make_zip({{"setup.exe", "/usr/bin/true", true}});
  std::string zip_no_installer = update_test::make_zip({{"readme.txt", "hello"}});
  // Applied to the signed bytes, not to the served package, so the signature covers content other
  // than what is downloaded.
  auto flip_last = [](const std::string& s) {
    std::string t = s;
    t.back() ^= 0x01;
    return t;
  };

  // The signed cases flip bytes inside the line-1 block: byte 1 lies in the algorithm, byte 3 in
  // the key id and byte 40 in the signature. The public-key case flips byte 0 of the key file's
  // Base64 line, which lies in its algorithm. "package truncated" signs the package plus "!", so
  // the served package is a prefix of what was signed.
  const Case cases[] = {
      {"prehashed signature verifies", kExe, same, false, same, {}, ""},
      {"legacy signature verifies", kExe, same, true, same, {}, ""},
      {"another key", kExe, same, false, nullptr, other_keys.public_key_base64(),
       kVerify + "The signature was created with a different key than the one provided"},
      {"key id changed", kExe, same, false, [](auto& t) { return flip_in_line(t, 1, 3); }, {},
       kVerify + "The signature was created with a different key than the one provided"},
      {"package byte flipped", kExe, flip_last, false, same, {}, kFailed},
      {"legacy package byte flipped", kExe, flip_last, true, same, {}, kFailed},
      {"package truncated", kExe, [](auto& p) { return p + "!"; }, false, same, {}, kFailed},
      {"signature byte flipped", kExe, same, false, [](auto& t) { return flip_in_line(t, 1, 40); },
       {}, kFailed},
      {"algorithm changed to legacy", kExe, same, false,
       [](auto& t) { return flip_in_line(t, 1, 1, 0x20) /* "ED" -> "Ed" */; }, {}, kFailed},
      {"trusted comment changed", kExe, same, false,
       [](auto& t) {
         auto lines = lines_of(t);
         // The trusted comment is covered by the global signature, so appending to it must fail
         // verification.
         lines[2] += "x";
         return join_lines(lines);
       },
       {}, kFailed},
      {"global signature flipped", kExe, same, false,
       [](auto& t) { return flip_in_line(t, 3, 10); }, {}, kFailed},
      {"signature truncated", kExe, same, false,
       [](auto& t) {
         auto lines = lines_of(t);
         // Removing the last line, the global signature, leaves the file with too few lines.
         lines.pop_back();
         return join_lines(lines);
       },
       {}, kVerify + "Invalid encoding in minisign data"},
      {"signature line shortened", kExe, same, false,
       [](auto& t) {
         auto lines = lines_of(t);
         // 80 Base64 characters decode to 60 bytes, fewer than the 2 + 8 + 64 = 74 bytes the
         // signature block needs.
         lines[1] = lines[1].substr(0, 80);
         return join_lines(lines);
       },
       {}, kVerify + "Invalid encoding in minisign data"},
      {"public key of another algorithm", kExe, same, false, same,
       update::encode_base64(flip_in_line(update_test::read_file(keys().public_key_file()), 1, 0)),
       kVerify + "This signature algorithm is not supported by this implementation"},
      {"empty public key", kExe, same, false, same, std::string(),
       kVerify + "Invalid encoding in minisign data"},
      {"public key not Base64", kExe, same, false, same, std::string("%%%%"),
       "Signature decoding error: Invalid symbol 37, offset 0."},
      {"signature not text", kExe, same, false, [](auto&) { return std::string("\xff\xfe"); }, {},
       "The signature //4= could not be decoded, please check if it is a valid base64 string. The "
       "signature must be the contents of the `.sig` file produced when the update package was "
       "built, given as a string."},
      {"zip entry with ..", zip_escape, same, false, same, {},
       "invalid Zip archive: entry `../x.exe` leaves the update folder", true},
      {"zip entry with an absolute path", zip_absolute, same, false, same, {},
       "invalid Zip archive: entry `/tmp/x.exe` has an absolute path", true},
      {"zip entry with a drive letter", zip_drive, same, false, same, {},
       "invalid Zip archive: entry `C:/x.exe` names a drive", true},
      {"zip entry that is a symbolic link", zip_link, same, false, same, {},
       "invalid Zip archive: entry `setup.exe` is a symbolic link", true},
      {"zip without an installer", zip_no_installer, same, false, same, {},
       "invalid updater binary format", true, true},
  };

  // Each case gets its own folder, host and launcher, so neither leftover files nor recordings
  // carry over to the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    update_test::TempDir folder;
    update_test::RecordingHost fresh;
    update_test::RecordingLauncher recorder;
    auto run_settings = settings;
    run_settings.temp_folder = folder.path().string();
    if (c.public_key) run_settings.public_key = *c.public_key;
    // A null tamper_signature, as in "another key", means that the text is used exactly as signed.
    auto tamper = c.tamper_signature ? c.tamper_signature : same;
    std::string signature_text =
        tamper(keys().signature_text(c.signed_bytes(c.package), c.legacy));
    // &c - cases is the row's index, so "package byte flipped" is served at
    // /Tampering/EveryAlterationIsRefusedBeforeAnythingIsWritten/4.bin.
    std::string package_path = path("/" + std::to_string(&c - cases) + ".bin");
    server().serve(package_path, 200, c.package, "application/octet-stream");

    // The offer is built by hand, so no manifest is served for these runs.
    update::Update offer;
    offer.newer = true;
    offer.version = "1.0.2";
    offer.download_url = server().url(package_path);
    // The signature passed on is the Base64 of the whole signature file's text.
    offer.signature = update::encode_base64(signature_text);
    // The installation runs as a spawned task because RecordingHost::exit throws to end that task;
    // wait_idle then waits for it and for anything it spawned.
    fresh.spawn([&] { update::run_page_driven_installation(offer, run_settings, fresh, recorder); });
    fresh.wait_idle();

    // A passing case ends the process with status 0 after exactly one launcher call.
    if (c.expected.empty()) {
      EXPECT_EQ(fresh.exit_status(), 0);
      EXPECT_EQ(recorder.calls().size(), 1u);
      continue;
    }
    // Every refusal comes after the download, so the statuses are always PENDING, DOWNLOADED and
    // then the error.
    EXPECT_EQ(fresh.statuses(),
              (std::vector<std::string>{"PENDING", "DOWNLOADED", "ERROR: " + c.expected}));
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_FALSE(fresh.exit_status());
    auto contents = folder.contents();
    if (!c.folder_made) {
      // Before the signature holds, nothing may be created in the temporary folder.
      EXPECT_TRUE(contents.empty());
    } else {
      // Everything is inside the one update folder; a refused archive left it empty.
      ASSERT_FALSE(contents.empty());
      // The sorted list starts with the one top-level entry, whose name begins with ".tmp";
      // rfind(x, 0) == 0 tests for a prefix, so each other path must lie under that entry.
      EXPECT_EQ(contents[0].rfind(".tmp", 0), 0u);
      for (auto& p : contents) EXPECT_EQ(p.rfind(contents[0], 0), 0u) << p;
      // The update folder is empty when the archive was refused and holds files only when it was
      // unpacked.
      EXPECT_EQ(std::filesystem::is_empty(folder.path() / contents[0]), !c.unpacked);
    }
  }
}

}  // namespace
