// Where a window may go: the page's origin in the main frame, local
// documents in sub-frames, outside addresses only to the system's browser
// and only on a click.
#include "shell/navigation_policy.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

constexpr const char* kOrigin = "core://localhost";

TEST(NavigationPolicy, OnlyTheOriginAndLocalDocumentsAreShown) {
  struct Row {
    const char* uri;
    bool new_window;
    bool click;
    Navigation expected;
  } rows[] = {
      {"core://localhost/", false, false, Navigation::allow},
      {"core://localhost", false, false, Navigation::allow},
      {"core://localhost/achats?x#y", false, true, Navigation::allow},
      {"about:blank", false, false, Navigation::allow},
      {"data:text/html,<p>x</p>", false, false, Navigation::allow},
      {"blob:core://localhost/1234", false, false, Navigation::allow},
      // Another origin that merely starts like ours.
      {"core://localhost.evil/", false, false, Navigation::refuse},
      {"core://localhostx/", false, true, Navigation::open_outside},
      {"core://other/", false, false, Navigation::refuse},
      {"http://127.0.0.1:8080/", false, false, Navigation::refuse},
      {"https://example.com/", false, false, Navigation::refuse},
      {"https://example.com/", false, true, Navigation::open_outside},
      {"mailto:a@b.c", false, true, Navigation::open_outside},
      {"file:///etc/passwd", false, false, Navigation::refuse},
      // No new window, not even of the page itself.
      {"core://localhost/", true, true, Navigation::refuse},
      {"about:blank", true, true, Navigation::refuse},
      {"https://example.com/", true, false, Navigation::refuse},
      {"https://example.com/", true, true, Navigation::open_outside},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(judge_navigation(row.uri, kOrigin, row.new_window, row.click), row.expected)
        << row.uri << " new window " << row.new_window << " click " << row.click;
  }
}

TEST(NavigationPolicy, TheMainFrameShowsOnlyTheOrigin) {
  EXPECT_TRUE(main_frame_may_show("core://localhost/", kOrigin));
  EXPECT_TRUE(main_frame_may_show("about:blank", kOrigin));
  for (const char* uri : {"data:text/html,x", "blob:core://localhost/1", "http://127.0.0.1/", "core://localhost.evil/",
                          "about:srcdoc", ""}) {
    EXPECT_FALSE(main_frame_may_show(uri, kOrigin)) << uri;
  }
  EXPECT_FALSE(is_on_origin("core://localhost/", ""));
}

}  // namespace
}  // namespace shell
