/*
 * Wraps the minisign command-line tool. The constructor makes a key pair in the object's own
 * temporary folder. Each signature writes the data to a new file, signs it, reads the .minisig
 * text back and deletes both files. The Base64 forms encode the file texts unchanged.
 */
#include "tests/update/support/minisign_keys.h"

#include <atomic>

#include "tests/update/support/files.h"
#include "update/base64_text.h"

namespace update_test {

MinisignKeys::MinisignKeys()
    : public_key_(dir_.path() / "key.pub"), secret_key_(dir_.path() / "key.sec") {
  // -W makes a key without a password, so the later signing commands need no input.
  run_command("minisign -G -W -p " + public_key_.string() + " -s " + secret_key_.string());
}

std::string MinisignKeys::public_key_base64() const {
  return update::encode_base64(read_file(public_key_));
}

std::string MinisignKeys::signature_text(const std::string& data, bool legacy,
                                         const std::string& trusted_comment) const {
  // Shared by every instance and thread, so each signing gets its own file name (data0, data1, …)
  // even when several run at once.
  static std::atomic<int> counter{0};
  auto file = dir_.path() / ("data" + std::to_string(counter++));
  write_file(file, data);
  // -l is added only for `legacy`. The trusted comment is put in single quotes so its spaces reach
  // minisign as one argument.
  run_command("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + secret_key_.string() +
              " -m " + file.string() + " -t '" + trusted_comment + "'");
  // minisign writes the signature beside the signed file, under the same name with ".minisig"
  // added.
  std::string text = read_file(file.string() + ".minisig");
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + ".minisig");
  return text;
}

std::string MinisignKeys::signature_base64(const std::string& data, bool legacy,
                                           const std::string& trusted_comment) const {
  return update::encode_base64(signature_text(data, legacy, trusted_comment));
}

}  // namespace update_test
