/*
 * Lets a WebDriver session drive the shell. allow_automation stores the application's name,
 * version and view getter in a heap AutomationSetup, which is passed as the handler's user data.
 * When a session starts, on_automation_started reports the name and version to it and routes its
 * view requests to on_create_web_view, which calls the stored getter. delete_setup frees the setup
 * when the context's handler is dropped.
 */
#include "shell/gtk/automation.h"

#include <cstdio>

namespace shell::gtk {

namespace {

struct AutomationSetup {
  std::string name;
  std::string version;
  std::function<WebKitWebView*()> main_view;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationSetup*>(data)->main_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* setup = static_cast<AutomationSetup*>(data);
  unsigned major = 0, minor = 0, micro = 0;
  // Fields sscanf cannot read keep their 0: "1.0" gives 1.0.0, and a non-numeric version gives
  // 0.0.0.
  std::sscanf(setup->version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, setup->name.c_str());
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&on_create_web_view), setup);
}

void delete_setup(gpointer data, GClosure*) { delete static_cast<AutomationSetup*>(data); }

}  // namespace

void allow_automation(WebKitWebContext* context, const std::string& app_name, const std::string& app_version,
                      std::function<WebKitWebView*()> main_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The setup lives as long as the context's handler (the whole process).
  g_signal_connect_data(context, "automation-started", G_CALLBACK(&on_automation_started),
                        new AutomationSetup{app_name, app_version, std::move(main_view)}, &delete_setup,
                        G_CONNECT_DEFAULT);
}

}  // namespace shell::gtk
