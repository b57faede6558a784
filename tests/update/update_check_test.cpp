// The check against a real HTTPS server: what each answer makes the updater
// report, in the page-driven flow and in the prompt flow.
#include <gtest/gtest.h>

#include <httplib.h>

#include "tests/update/support/update_fixture.h"
#include "update/update_machinery.h"

namespace {

using update_test::RecordingHost;
using update_test::UpdateFixture;

// Fixture for the check tests; page_checks plays one whole page-driven check against the suite's
// shared server.
class UpdateCheck : public UpdateFixture {
 protected:
  // Starts the page-driven flow, plays the page's check request, waits.
  void page_checks() {
    update::start_update_machinery(settings, host, launcher);
    host.page_emits("core://update");
    host.wait_idle();
  }
  // The payload of the first update-available event, or JSON null when none was emitted.
  Json available_payload() {
    for (auto& e : host.emitted())
      if (e.event == "core://update-available") return e.payload;
    return nullptr;
  }
};

struct Answer {
  int status;
  std::string body;
};

// The rows pin what counts as newer than the running 1.0.1: an equal version and a 1.0.1-beta
// prerelease are up to date, while 1.0.1+2 is reported as available. A leading "v" is dropped, a
// flat manifest with url and signature at the top level is accepted, and the publication date is
// reported reformatted.
TEST_F(UpdateCheck, ReportsWhatTheServerOffers) {
  const std::string kPlatformMissing =
      "ERROR: the platform `linux-x86_64` was not found on the response `platforms` object";
  const std::string kPkg = R"({"linux-x86_64": {"url": "https://h/p", "signature": "s"}})";
  struct Row {
    Answer answer;
    std::vector<std::string> timeline;
    Json available;  // the update-available payload, or null
  } rows[] = {
      {{204, ""}, {"UPTODATE"}, nullptr},
      {{200, R"({"version": "1.0.1", "platforms": )" + kPkg + "}"}, {"UPTODATE"}, nullptr},
      {{200, R"({"version": "1.0.1-beta", "platforms": )" + kPkg + "}"}, {"UPTODATE"}, nullptr},
      {{200, R"({"version": "1.0.1+2", "platforms": )" + kPkg + "}"},
       {"core://update-available"},
       {{"version", "1.0.1+2"}, {"date", nullptr}, {"body", ""}}},
      {{200, R"({"version": "v1.0.2", "notes": "Corrections", "pub_date": "2026-05-01T12:00:00Z",
                 "url": "https://h/p", "signature": "s"})"},
       {"core://update-available"},
       {{"version", "1.0.2"}, {"date", "2026-05-01 12:00:00.0 +00:00:00"}, {"body", "Corrections"}}},
      // The platform is picked even when nothing newer is offered.
      {{200, R"({"version": "1.0.0", "platforms": {"windows-x86_64": {"url": "https://h/p", "signature": "s"}}})"},
       {kPlatformMissing}, nullptr},
      {{200, R"({"version": "1.0.2"})"},
       {"ERROR: JSON error: the `url` field was not set on the updater response"}, nullptr},
      // A hostile answer nested this deep once overflowed the stack while being read.
      {{200, R"({"a": )" + std::string(200000, '[') + std::string(200000, ']') + R"(, "version": "1.0.2"})"},
       {"ERROR: Core API error: recursion limit exceeded: more than 128 nested arrays and objects"}, nullptr},
  };
  // Each row gets a fresh host, so its timeline holds only this row's events; the route is
  // replaced in place because path() is the same for every row.
  for (auto& row : rows) {
    RecordingHost fresh;
    server().serve(path("/latest.json"), row.answer.status, row.answer.body);
    update::start_update_machinery(settings, fresh, launcher);
    fresh.page_emits("core://update");
    fresh.wait_idle();
    EXPECT_EQ(fresh.timeline(), row.timeline) << row.answer.body;
    Json available = nullptr;
    // The last update-available payload is kept; when there is none, the value stays null.
    for (auto& e : fresh.emitted())
      if (e.event == "core://update-available") available = e.payload;
    EXPECT_EQ(available, row.available) << row.answer.body;
    // An up-to-date answer must be the only emission, and its error field must be null.
    if (row.timeline == std::vector<std::string>{"UPTODATE"}) {
      auto statuses = fresh.emitted();
      ASSERT_EQ(statuses.size(), 1u);
      EXPECT_TRUE(statuses[0].payload["error"].is_null());
    }
  }
}

// From the rows: a 500 or a missing version moves on to the second URL, while unparsable JSON ends
// the check at once. After a missing version, an unreachable URL or a 404 leaves the first error,
// a 204 means up to date, and another answer reports its own result.
TEST_F(UpdateCheck, TriesTheManifestUrlsInOrder) {
  const std::string manifest = R"({"version": "1.0.2", "url": "https://h/p", "signature": "s"})";
  const std::string no_version = R"({"url": "https://h/p", "signature": "s"})";
  const std::string kUnreachable = "https://127.0.0.1:1/latest.json";
  struct Row {
    std::string name;
    Answer first;
    std::optional<Answer> second;  // none: the second URL cannot be reached
    std::vector<std::string> timeline;
    bool second_asked;
  } rows[] = {
      {"500 then a manifest", {500, "oops"}, Answer{200, manifest}, {"core://update-available"}, true},
      {"not JSON stops at once", {200, "not json"}, Answer{200, manifest},
       {"ERROR: Core API error: [json.exception.parse_error.101] parse error at line 1, column 2: "
        "syntax error while parsing value - invalid literal; last read: 'no'"},
       false},
      {"no version then unreachable", {200, no_version}, std::nullopt,
       {"ERROR: JSON error: missing field `version`"}, false},
      {"no version then 404", {200, no_version}, Answer{404, ""},
       {"ERROR: JSON error: missing field `version`"}, true},
      {"no version then 204", {200, no_version}, Answer{204, ""}, {"UPTODATE"}, true},
      {"no version then another unreadable", {200, no_version},
       Answer{200, R"({"version": "one"})"},
       {"ERROR: JSON error: invalid value for `version`: unexpected end of input while parsing "
        "version number"}, true},
      {"no version then a manifest", {200, no_version}, Answer{200, manifest},
       {"core://update-available"}, true},
  };
  for (auto& row : rows) {
    RecordingHost fresh;
    // Row names become path segments with spaces replaced by underscores, so each row has its own
    // two paths.
    std::string first = path("/" + row.name + "/1"), second = path("/" + row.name + "/2");
    for (auto* p : {&first, &second})
      for (auto& c : *p)
        if (c == ' ') c = '_';
    server().serve(first, row.first.status, row.first.body);
    if (row.second) server().serve(second, row.second->status, row.second->body);
    settings.manifest_urls = {server().url(first),
                              row.second ? server().url(second) : kUnreachable};
    update::start_update_machinery(settings, fresh, launcher);
    fresh.page_emits("core://update");
    fresh.wait_idle();
    EXPECT_EQ(fresh.timeline(), row.timeline) << row.name;
    // last_headers is empty for a path never requested, so this tells whether the second URL was
    // asked; with the unreachable URL no route exists, so nothing is recorded.
    EXPECT_EQ(!server().last_headers(second).empty(), row.second_asked && row.second.has_value())
        << row.name;
  }
}

TEST_F(UpdateCheck, NoServerAnsweringIsNoValidRelease) {
  // A refused connection followed by a 404 leaves the check with no valid manifest.
  settings.manifest_urls = {"https://127.0.0.1:1/a.json", server().url(path("/missing.json"))};
  page_checks();
  EXPECT_EQ(host.timeline(),
            std::vector<std::string>{"ERROR: Could not fetch a valid release JSON from the remote"});
}

TEST_F(UpdateCheck, FillsEveryPlaceholderAndSendsTheUpdaterHeaders) {
  server().serve(path("/x86_64/linux/x86_64/1.0.1"), 204, "");
  // Every occurrence of a placeholder is filled, so both {{arch}} become x86_64, {{target}}
  // becomes linux and {{current_version}} becomes 1.0.1, matching the route served above.
  settings.manifest_urls = {server().url(path("/{{arch}}/{{target}}/{{arch}}/{{current_version}}"))};
  page_checks();
  EXPECT_EQ(host.timeline(), std::vector<std::string>{"UPTODATE"});
  auto headers = server().last_headers(path("/x86_64/linux/x86_64/1.0.1"));
  // The header names are lower-cased by the server, so these lookups match whatever case the
  // client sent.
  EXPECT_EQ(headers.find("accept")->second, "application/json");
  EXPECT_EQ(headers.find("user-agent")->second, "core/updater");
}

TEST_F(UpdateCheck, RefusesAServerWhoseCertificateIsNotTrusted) {
  settings.ca_file.reset();  // the system's store does not know the test certificate
  server().serve(path("/latest.json"), 204, "");
  page_checks();
  // A failed TLS handshake is reported the same way as a server that gave no valid release.
  EXPECT_EQ(host.timeline(),
            std::vector<std::string>{"ERROR: Could not fetch a valid release JSON from the remote"});
}

TEST_F(UpdateCheck, WithoutAUrlThePageDrivenFlowFailsAndThePromptFlowIsSilent) {
  settings.manifest_urls.clear();
  page_checks();
  EXPECT_EQ(host.timeline(),
            std::vector<std::string>{"ERROR: Unable to prepare the updater: Unable to check "
                                     "update, `url` is required."});

  // A separate host for the prompt run, so the page-driven run's error is not counted here.
  update_test::RecordingHost prompting;
  settings.prompt = true;
  update::start_update_machinery(settings, prompting, launcher);
  prompting.page_emits("core://update");
  prompting.wait_idle();
  EXPECT_TRUE(prompting.emitted().empty());
  EXPECT_TRUE(prompting.questions().empty());
}

TEST_F(UpdateCheck, DisabledChecksRegisterNothing) {
  settings.enabled = false;
  update::start_update_machinery(settings, host, launcher);
  // A disabled updater leaves the page's check event without any listener.
  EXPECT_EQ(host.listener_count("core://update"), 0u);
}

TEST_F(UpdateCheck, PromptFlowAsksWithTheExactTextsAndNoSendsNothing) {
  settings.prompt = true;
  server().serve(path("/latest.json"), 200,
                 R"({"version": "1.0.2", "notes": "Fixes", "url": "https://h/p", "signature": "s"})");
  // With no as the answer, nothing may be emitted and nothing launched.
  host.answer(false);
  update::start_update_machinery(settings, host, launcher);  // the start-up check
  host.wait_idle();
  ASSERT_EQ(host.questions().size(), 1u);
  // The title ends with a space, and the test pins it as it is.
  EXPECT_EQ(host.questions()[0].first, "A new version of Tamarel is available! ");
  EXPECT_EQ(host.questions()[0].second,
            "Tamarel 1.0.2 is now available -- you have 1.0.1.\n\nWould you like to install it "
            "now?\n\nRelease Notes:\nFixes");
  EXPECT_TRUE(host.emitted().empty());
  // The prompt flow leaves no install listener: the page's request starts nothing.
  host.page_emits("core://update-install");
  host.wait_idle();
  EXPECT_TRUE(host.emitted().empty());
  EXPECT_TRUE(launcher.calls().empty());
}

TEST_F(UpdateCheck, AnOpenQuestionBoxMakesAnotherCheckEndAsNo) {
  settings.prompt = true;
  server().serve(path("/latest.json"), 200,
                 R"({"version": "1.0.2", "url": "https://h/p", "signature": "s"})");
  host.hold_questions(true);
  update::start_update_machinery(settings, host, launcher);
  // Blocks until the start-up check's question is asked and held open by the gate.
  host.wait_questions(1);
  host.page_emits("core://update");  // the page's check while the box is open
  host.wait_running(1);              // only the held start-up check is left
  // Releasing the gate lets the held check finish with the default answer, no.
  host.hold_questions(false);
  host.wait_idle();
  // The page's check asked no second question and emitted nothing.
  EXPECT_EQ(host.questions().size(), 1u);
  EXPECT_TRUE(host.emitted().empty());
  // Once the box is closed, the next check asks again.
  host.page_emits("core://update");
  host.wait_idle();
  EXPECT_EQ(host.questions().size(), 2u);
}

TEST_F(UpdateCheck, AnInstallRequestWithoutAnOfferStartsNothing) {
  update::start_update_machinery(settings, host, launcher);
  // No check has run, so there is no offer, and the install event must neither emit nor launch.
  host.page_emits("core://update-install");
  host.wait_idle();
  EXPECT_TRUE(host.emitted().empty());
  EXPECT_TRUE(launcher.calls().empty());
}

}  // namespace
