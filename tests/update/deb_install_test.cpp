// The Linux route of an update: only a Debian package gets through, it is
// handed to dpkg behind the privilege prompt with the exact command, each
// answer of the prompt and of dpkg becomes its outcome, and the program
// restarts once it is installed. One real installation into a throwaway
// root, through the real launcher and the real dpkg, shows that the bytes
// the signature covered are the bytes dpkg installs.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/update/support/deb_maker.h"
#include "tests/update/support/files.h"
#include "tests/update/support/update_fixture.h"
#include "tests/update/support/zip_maker.h"
#include "update/base64_text.h"
#include "update/deb_installer.h"
#include "update/installation.h"
#include "update/package_format.h"
#include "update/system_launcher.h"
#include "update/update_errors.h"

namespace fs = std::filesystem;

namespace {

using update::PackageFormat;
using update_test::UpdateFixture;

// A fixed eight-byte prefix followed by text. The format table expects recognise_package to class
// it as msi, and the install rows expect it refused as not a Debian package.
const std::string kCompound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "msi body";

// recognise_package judges only by leading bytes. An ar archive counts as a Debian package only
// when its first member is named debian-binary in full, and an empty input is unknown.
TEST(PackageFormat, IsRecognisedByItsFirstBytes) {
  const std::pair<std::string, PackageFormat> rows[] = {
      {update_test::make_deb("probe", "1.0", {{"/usr/share/probe/a", "a"}}), PackageFormat::deb},
      {"!<arch>\ndebian-binary   1342177280  0     0     100644  4         `\n2.0\n",
       PackageFormat::deb},
      {"!<arch>\ncontrol.tar.gz", PackageFormat::unknown},  // an ar archive, but not dpkg's
      {"!<arch>\ndebian-binar", PackageFormat::unknown},    // cut before the member name ends
      {"!<arch>\n", PackageFormat::unknown},
      {update_test::make_zip({{"setup.exe", "MZ"}}), PackageFormat::zip},
      {"MZ body", PackageFormat::nsis},
      {kCompound, PackageFormat::msi},
      {"", PackageFormat::unknown},
  };
  // The first 20 bytes of the input tag a failing row, since these rows carry no name.
  for (const auto& [bytes, format] : rows)
    EXPECT_EQ(update::recognise_package(bytes), format) << bytes.substr(0, 20);
}

// One scenario for install_deb_package: the package bytes, the launcher's scripted answers, and
// the calls and error expected.
struct Row {
  std::string name;
  std::string package;
  std::vector<Result<int>> answers;          // of run_and_wait, in order
  std::optional<std::string> restart_error;  // start() fails with this
  // pkexec unless a row names another command. An empty vector makes dpkg itself the program
  // launched.
  std::vector<std::string> privilege = {"pkexec"};
  // Calls as "program|argument|argument...", "<dir>" for the update folder.
  std::vector<std::string> calls;
  std::string error;  // "" when the process ends with status 0
};

// Renders a launcher call as the program and its parameters joined by |. The update folder is
// written as <dir> and the six random characters of the temporary package name are masked, so rows
// compare exactly: /t/ab/.tmpQ7x2Lm.deb under folder /t/ab becomes <dir>/.tmpXXXXXX.deb.
std::string show(const update_test::LaunchCall& call, const std::string& dir) {
  std::string text = call.program;
  for (const auto& p : call.parameters) text += "|" + p;
  // dir stays empty when no call was waited on. Searching for an empty string would match at
  // position 0 forever, so the replacement is skipped.
  if (!dir.empty()) {
    for (std::size_t pos; (pos = text.find(dir)) != std::string::npos;) text.replace(pos, dir.size(), "<dir>");
  }
  return std::regex_replace(text, std::regex("\\.tmp[A-Za-z0-9]{6}\\.deb"), ".tmpXXXXXX.deb");
}

// Across the rows, exit codes 126 and 127 from the prompt both mean cancelled, and any other
// non-zero code is reported with its number. A failure to start the prompt names the privilege
// command. Every package that is not Debian, or whose name or version differs from the offer, is
// refused before any call.
TEST(DebInstall, EachAnswerOfThePromptAndOfDpkgHasItsOutcome) {
  const std::string deb = update_test::make_deb("tamarel", "1.0.2", {{"/usr/share/probe/a", "a"}});
  // The privilege command's words come first, then dpkg -i on the temporary copy of the package.
  const std::string dpkg = "pkexec|/usr/bin/dpkg|-i|<dir>/.tmpXXXXXX.deb";
  // restart_program followed by current_args, each kept as one parameter, so two words stays a
  // single argument.
  const std::string restart = "/usr/bin/tamarel|--open|two words";
  const std::string kFailedPrefix = "L'installation du paquet a échoué (dpkg a terminé avec le code ";
  const Row rows[] = {
      {"installed, then restarted with the same arguments", deb, {0}, {}, {"pkexec"},
       {dpkg, restart}, ""},
      {"prompt dismissed (126)", deb, {126}, {}, {"pkexec"}, {dpkg}, update::kInstallCancelled},
      {"not authorised (127)", deb, {127}, {}, {"pkexec"}, {dpkg}, update::kInstallCancelled},
      {"dpkg failed", deb, {1}, {}, {"pkexec"}, {dpkg}, kFailedPrefix + "1)."},
      {"dpkg killed", deb, {137}, {}, {"pkexec"}, {dpkg}, kFailedPrefix + "137)."},
      {"no privilege program", deb, {Error{"`No such file or directory`"}}, {}, {"pkexec"}, {dpkg},
       "Impossible de demander l'autorisation d'installer (pkexec) : `No such file or directory`"},
      {"installed but the restart cannot start", deb, {0}, "`Permission denied`", {"pkexec"},
       {dpkg, restart},
       "La mise à jour est installée, mais Tamarel n'a pas pu redémarrer (`Permission denied`) : "
       "fermez-le et rouvrez-le."},
      {"another privilege command with its own arguments", deb, {0}, {}, {"sudo", "-n"},
       {"sudo|-n|/usr/bin/dpkg|-i|<dir>/.tmpXXXXXX.deb", restart}, ""},
      {"no privilege command: dpkg itself", deb, {0}, {}, {},
       {"/usr/bin/dpkg|-i|<dir>/.tmpXXXXXX.deb", restart}, ""},
      {"a ZIP archive", update_test::make_zip({{"setup.exe", "MZ"}}), {}, {}, {"pkexec"}, {},
       update::kNotADebianPackage},
      {"a Windows executable", "MZ body", {}, {}, {"pkexec"}, {}, update::kNotADebianPackage},
      {"an MSI package", kCompound, {}, {}, {"pkexec"}, {}, update::kNotADebianPackage},
      {"an ar archive that is not a Debian package", "!<arch>\ncontrol.tar.gz", {}, {}, {"pkexec"},
       {}, update::kNotADebianPackage},
      {"nothing at all", "", {}, {}, {"pkexec"}, {}, update::kNotADebianPackage},
      {"a Debian package of another name", update_test::make_deb("probe", "1.0.2", {{"/a", "a"}}), {}, {},
       {"pkexec"}, {}, "Le paquet Debian n'est pas tamarel 1.0.2 mais probe 1.0.2 : rien n'a été installé."},
      {"a Debian package of another version", update_test::make_deb("tamarel", "1.0.0", {{"/a", "a"}}), {}, {},
       {"pkexec"}, {}, "Le paquet Debian n'est pas tamarel 1.0.2 mais tamarel 1.0.0 : rien n'a été installé."},
  };

  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh folder for each row, so the emptiness check at the end sees only this row's
    // leftovers.
    update_test::TempDir temp;
    update::UpdaterSettings settings;
    settings.package_kind = update::PackageKind::debian;
    settings.temp_folder = temp.path().string();
    settings.privilege_command = row.privilege;
    settings.restart_program = "/usr/bin/tamarel";
    settings.current_args = {"--open", "two words"};
    update_test::RecordingHost host;
    update_test::RecordingLauncher launcher;
    // Each run_and_wait call takes the next answer. Rows refused before any launch leave this
    // empty.
    launcher.wait_results = row.answers;
    // Set only for the row where dpkg succeeds but the restart cannot start.
    launcher.start_error = row.restart_error;
    // What dpkg would read: the file named in the command, while it runs.
    std::string handed, dir;
    // Runs during the wait, while the package file still exists; it is deleted afterwards, so this
    // is the only moment to read what dpkg was given. The file's parent is the update folder that
    // show turns into <dir>.
    launcher.on_wait = [&](const update_test::LaunchCall& call) {
      handed = update_test::read_file(call.parameters.back());
      dir = fs::path(call.parameters.back()).parent_path().string();
    };

    std::optional<std::string> error;
    bool exited = false;
    // A success must end in ProcessExit with status 0. A success that returned normally would
    // leave exited false and fail the check below.
    try {
      update::Update offer;
      offer.version = "1.0.2";
      auto outcome = update::install_deb_package(row.package, offer, settings, host, launcher);
      if (!outcome) error = outcome.error();
    } catch (const update_test::ProcessExit& e) {
      EXPECT_EQ(e.status, 0);
      exited = true;
    }
    EXPECT_EQ(error.value_or(""), row.error);
    // Exactly one of the two ends is expected: an error returned, or an exit with status 0.
    EXPECT_EQ(exited, row.error.empty());

    std::vector<std::string> calls;
    for (const auto& call : launcher.calls()) calls.push_back(show(call, dir));
    EXPECT_EQ(calls, row.calls);
    // Whenever dpkg was launched, the file it named held exactly the package bytes, and that
    // launch was waited on.
    if (!row.calls.empty()) {
      EXPECT_EQ(handed, row.package);
      EXPECT_EQ(launcher.calls().front().waited, true);
    }
    // The restart is started without waiting, so the process can exit while the restarted program
    // runs.
    if (row.calls.size() > 1) {
      EXPECT_EQ(launcher.calls().back().waited, false);
    }
    // Whatever the end, the package file and its folder are gone.
    EXPECT_TRUE(temp.contents().empty());
  }
}

// The real launcher and the real dpkg, pointed at a throwaway root by the
// privilege command the tests put in place of pkexec.
class DebInstallation : public UpdateFixture {
 protected:
  // Builds a temporary folder and a default root, so a test that never calls use_root still has a
  // privilege command that points dpkg away from the real system.
  void SetUp() override {
    UpdateFixture::SetUp();
    // Created here because fs::is_empty, used at the end of the tests, throws on a folder that
    // does not exist.
    fs::create_directories(temp.path() / "tmp");
    settings.temp_folder = (temp.path() / "tmp").string();
    settings.package_kind = update::PackageKind::debian;
    use_root("root");
  }

  // A new empty dpkg database in temp/`name`, which the privilege command
  // now installs into: sh -c SCRIPT then "/usr/bin/dpkg" "-i" FILE, so $0 is
  // dpkg and "$@" its arguments. The restart touches temp/`name`.restarted,
  // so the test sees it ran with the arguments.
  void use_root(const std::string& name) {
    root = temp.path() / name;
    // The database folders, plus empty status and available files, that dpkg finds under --root.
    for (const char* folder : {"info", "updates", "triggers"})
      fs::create_directories(root / "var/lib/dpkg" / folder);
    update_test::write_file(root / "var/lib/dpkg/status", "");
    update_test::write_file(root / "var/lib/dpkg/available", "");
    // --force-not-root lets dpkg install as the test user, and --force-script-chrootless runs
    // maintainer scripts without a chroot. All output goes to /dev/null, so only the exit code
    // reaches the launcher.
    settings.privilege_command = {
        "/bin/sh", "-c",
        "exec \"$0\" --root='" + root.string() +
            "' --log=/dev/null --force-not-root --force-script-chrootless \"$@\" >/dev/null 2>&1"};
    settings.restart_program = "/usr/bin/touch";
    // Named after the root, so each case has its own marker.
    restarted = temp.path() / (name + ".restarted");
    settings.current_args = {restarted.string()};
  }

  // The package's installed status and version in the throwaway root.
  std::string installed(const std::string& name) {
    // dpkg-query writes the status and version, such as install ok installed 1.0.2, to a file. A
    // non-zero exit, as for a package the root has no record of, gives an empty string.
    std::string out = temp.path() / "query";
    std::string command = "dpkg-query --root='" + root.string() + "' -W -f='${Status} ${Version}' " +
                          name + " > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    return update_test::read_file(out);
  }

  // Polls every 50 ms, up to 100 times (about 5 s), because the restart is started without waiting
  // and may finish after the installation returns.
  bool wait_for(const fs::path& file) {
    for (int i = 0; i < 100 && !fs::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(file);
  }

  // The root that installed() queries; each use_root call replaces it.
  fs::path root;
  fs::path restarted;
};

// In every case the signature covers exactly the served bytes, so only dpkg or the version check
// can reject them.
TEST_F(DebInstallation, DpkgInstallsTheVerifiedBytesIntoAThrowawayRootAndTheProgramRestarts) {
  // 17 characters of text plus 200,000 filler bytes. The installed file is compared with it byte
  // for byte.
  const std::string payload = "nouvelle version " + std::string(200000, 'x');
  const std::string deb =
      update_test::make_deb("tamarel", "1.0.2", {{"/usr/lib/tamarel-probe/tamarel", payload}});
  // The trusted comment of the older release; signing with it lets the refusal name the release
  // the signature was made for.
  const std::string older_comment = "tamarel 1.0.0 linux-x86_64 tamarel_1.0.0_amd64.deb";
  struct Case {
    std::string name;
    std::string served;  // the signature always covers these bytes
    std::string comment;  // the signature's trusted comment
    std::string status;  // dpkg's status and version of the package afterwards
    std::string error;
  };
  // Half a package passes the signature, but dpkg exits with 1 and records the package as not
  // installed with an empty version. The older release is refused before dpkg runs, so dpkg-query
  // knows nothing of it and returns an empty string.
  const Case cases[] = {
      {"a signed package", deb, update_test::MinisignKeys::kTrustedComment, "install ok installed 1.0.2", ""},
      {"a signed but cut package", deb.substr(0, deb.size() / 2), update_test::MinisignKeys::kTrustedComment,
       "install ok not-installed ", "L'installation du paquet a échoué (dpkg a terminé avec le code 1)."},
      {"the older release, genuinely signed, announced as 1.0.2",
       update_test::make_deb("tamarel", "1.0.0", {{"/usr/lib/tamarel-probe/tamarel", "ancienne version"}}),
       older_comment, "",
       "Le paquet de mise à jour n'est pas signé pour tamarel 1.0.2 linux-x86_64 mais pour « " + older_comment +
           " » : rien n'a été installé."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // &c - cases is the row index 0, 1 or 2. It gives each case its own dpkg root and package
    // path, so one case's installation never shows in the next.
    use_root("root" + std::to_string(&c - cases));
    std::string package_path = path("/" + std::to_string(&c - cases) + ".deb");
    server().serve(package_path, 200, c.served, "application/vnd.debian.binary-package");
    update::Update offer;
    offer.newer = true;
    offer.version = "1.0.2";
    offer.download_url = server().url(package_path);
    offer.signature = keys().signature_base64(c.served, false, c.comment);
    auto system_launcher = update::make_system_launcher();
    update_test::RecordingHost fresh;
    // The installation runs on the host's worker, and wait_idle returns once it has finished.
    fresh.spawn([&] { update::run_page_driven_installation(offer, settings, fresh, *system_launcher); });
    fresh.wait_idle();

    EXPECT_EQ(installed("tamarel"), c.status);
    if (c.error.empty()) {
      EXPECT_EQ(fresh.statuses(), (std::vector<std::string>{"PENDING", "DOWNLOADED"}));
      // DOWNLOADED followed by an exit with status 0 means the installer ran and the process asked
      // to end.
      EXPECT_EQ(fresh.exit_status(), 0);
      EXPECT_EQ(update_test::read_file(root / "usr/lib/tamarel-probe/tamarel"), payload);
      EXPECT_TRUE(wait_for(restarted));
    } else {
      EXPECT_EQ(fresh.statuses(),
                (std::vector<std::string>{"PENDING", "DOWNLOADED", "ERROR: " + c.error}));
      // Failures never exit: exit_status holds no value.
      EXPECT_FALSE(fresh.exit_status());
      EXPECT_FALSE(fs::exists(root / "usr/lib/tamarel-probe"));
      EXPECT_FALSE(fs::exists(restarted));
    }
    // The temporary folder is empty after every outcome, success included.
    EXPECT_TRUE(fs::is_empty(settings.temp_folder));
  }
}

// The signature covers the untouched package, while the server sends a copy with the lowest bit of
// its last byte flipped.
TEST_F(DebInstallation, ATamperedPackageNeverReachesDpkg) {
  const std::string deb = update_test::make_deb("tamarel", "1.0.2", {{"/usr/lib/p/t", "t"}});
  std::string tampered = deb;
  tampered[tampered.size() - 1] ^= 0x01;
  server().serve(path("/p.deb"), 200, tampered, "application/vnd.debian.binary-package");
  update::Update offer;
  offer.newer = true;
  offer.version = "1.0.2";
  offer.download_url = server().url(path("/p.deb"));
  offer.signature = keys().signature_base64(deb);
  auto system_launcher = update::make_system_launcher();
  host.spawn([&] { update::run_page_driven_installation(offer, settings, host, *system_launcher); });
  host.wait_idle();
  // Verification fails after the download and before any launch. So dpkg-query finds nothing, the
  // temporary folder is empty and no restart happened.
  EXPECT_EQ(host.statuses(),
            (std::vector<std::string>{
                "PENDING", "DOWNLOADED",
                "ERROR: Verify signature error: The signature verification failed"}));
  EXPECT_EQ(installed("tamarel"), "");
  EXPECT_TRUE(fs::is_empty(settings.temp_folder));
  EXPECT_FALSE(fs::exists(restarted));
}

}  // namespace
