// A package whose signature holds is installed only when it is what the
// manifest announced: signed for Tamarel, the announced version and this
// platform (its trusted comment), a version newer than the running one, and
// for a Debian package a control file that names the same. The manifest is
// not signed, so each of these cases is a genuinely signed package offered
// as something it is not. On both routes (dpkg, the Windows installer),
// every refusal is a French "ERROR" status, nothing is run, and nothing is
// left in the temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/update/support/deb_maker.h"
#include "tests/update/support/update_fixture.h"
#include "update/installation.h"
#include "update/package_identity.h"

namespace {

using update::PackageKind;
using update_test::UpdateFixture;

class PackageIdentity : public UpdateFixture {
 protected:
  // Offers `package`, signed with `comment`, as version `announced`, and
  // runs the page's installation; answers the statuses sent.
  std::vector<std::string> install(const std::string& package, const std::string& comment,
                                   const std::string& announced) {
    const std::string route = path("/" + std::to_string(served_++) + ".pkg");
    server().serve(route, 200, package, "application/octet-stream");
    update::Update offer;
    offer.newer = true;
    offer.version = announced;
    offer.download_url = server().url(route);
    offer.signature = keys().signature_base64(package, false, comment);
    update_test::RecordingHost fresh;
    fresh.spawn([&] { update::run_page_driven_installation(offer, settings, fresh, launcher); });
    fresh.wait_idle();
    return fresh.statuses();
  }

  int served_ = 0;
};

const std::string kNothing = " : rien n'a été installé.";
std::string signed_for(const std::string& comment) {
  return "ERROR: Le paquet de mise à jour n'est pas signé pour tamarel 1.0.2 linux-x86_64 mais pour « " +
         comment + " »" + kNothing;
}

TEST_F(PackageIdentity, AGenuinePackageSignedForAnythingElseIsRefusedOnBothRoutes) {
  const std::string older = "tamarel 1.0.0 linux-x86_64 tamarel_1.0.0_amd64.deb";
  const std::string other_product = "autre 1.0.2 linux-x86_64 autre_1.0.2_amd64.deb";
  const std::string other_platform = "tamarel 1.0.2 windows-x86_64 tamarel-1.0.2.msi";
  const std::string prerelease = "tamarel 1.0.2-rc.1 linux-x86_64 tamarel_1.0.2-rc.1_amd64.deb";
  const std::string cut = "tamarel 1.0.2";
  const std::string empty = "";
  const std::pair<std::string, std::string> cases[] = {
      {older, signed_for(older)},               // the old release announced as the new one
      {other_product, signed_for(other_product)},
      {other_platform, signed_for(other_platform)},
      {prerelease, signed_for(prerelease)},
      {cut, signed_for(cut)},
      {"Tamarel 1.0.2 linux-x86_64 x", signed_for("Tamarel 1.0.2 linux-x86_64 x")},
  };
  for (const PackageKind kind : {PackageKind::debian, PackageKind::windows_installer}) {
    settings.package_kind = kind;
    const std::string package = kind == PackageKind::debian
                                    ? update_test::make_deb("tamarel", "1.0.2", {{"/usr/lib/tamarel/t", "t"}})
                                    : "MZ installer";
    for (const auto& [comment, status] : cases) {
      SCOPED_TRACE(comment);
      EXPECT_EQ(install(package, comment, "1.0.2"), (std::vector<std::string>{"PENDING", "DOWNLOADED", status}));
    }
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_TRUE(temp.contents().empty());
  }
  // Whitespace between the words is the separator, whatever it is.
  EXPECT_TRUE(update::check_signed_identity("tamarel  1.0.2\tlinux-x86_64", {.version = "1.0.2"}, settings));
}

TEST_F(PackageIdentity, AVersionNotNewerThanTheRunningOneIsNeitherDownloadedNorInstalled) {
  settings.current_version = "1.0.2";
  for (const PackageKind kind : {PackageKind::debian, PackageKind::windows_installer}) {
    settings.package_kind = kind;
    for (const char* announced : {"1.0.2", "1.0.1", "1.0.2-rc.1", "0.9.9"}) {
      SCOPED_TRACE(announced);
      const std::string comment = std::string("tamarel ") + announced + " linux-x86_64 p";
      const std::string package =
          kind == PackageKind::debian ? update_test::make_deb("tamarel", announced, {{"/t", "t"}}) : "MZ";
      EXPECT_EQ(install(package, comment, announced),
                (std::vector<std::string>{"PENDING", "ERROR: La version proposée (" + std::string(announced) +
                                                         ") n'est pas plus récente que la version installée (1.0.2)" +
                                                         kNothing}));
    }
  }
  EXPECT_TRUE(launcher.calls().empty());
  EXPECT_TRUE(temp.contents().empty());
}

TEST_F(PackageIdentity, ADebianPackageWhoseControlSaysOtherwiseNeverReachesDpkg) {
  settings.package_kind = PackageKind::debian;
  const std::string comment = update_test::MinisignKeys::kTrustedComment;
  const std::pair<std::string, std::string> cases[] = {
      {update_test::make_deb("tamarel", "1.0.0", {{"/t", "t"}}),
       "ERROR: Le paquet Debian n'est pas tamarel 1.0.2 mais tamarel 1.0.0" + kNothing},
      {update_test::make_deb("autre", "1.0.2", {{"/t", "t"}}),
       "ERROR: Le paquet Debian n'est pas tamarel 1.0.2 mais autre 1.0.2" + kNothing},
      {update_test::make_deb("tamarel", "1.0.2-1", {{"/t", "t"}}),
       "ERROR: Le paquet Debian n'est pas tamarel 1.0.2 mais tamarel 1.0.2-1" + kNothing},
      {"!<arch>\ndebian-binary   1342177280  0     0     100644  4         `\n2.0\n",
       "ERROR: Le paquet Debian n'a pas pu être lu (dpkg-deb a terminé avec le code 2)" + kNothing},
  };
  for (const auto& [package, status] : cases) {
    EXPECT_EQ(install(package, comment, "1.0.2"), (std::vector<std::string>{"PENDING", "DOWNLOADED", status}));
  }
  EXPECT_TRUE(launcher.calls().empty());
  EXPECT_TRUE(temp.contents().empty());

  // The same package named rightly goes on to dpkg.
  launcher.wait_results = {1};
  EXPECT_EQ(install(update_test::make_deb("tamarel", "1.0.2", {{"/t", "t"}}), comment, "1.0.2").back(),
            "ERROR: L'installation du paquet a échoué (dpkg a terminé avec le code 1).");
  ASSERT_EQ(launcher.calls().size(), 1u);
  EXPECT_EQ(launcher.calls()[0].parameters.at(0), "/usr/bin/dpkg");
}

}  // namespace
