#include "shell/gtk/file_chooser.h"

#include <memory>
#include <utility>

#include "shell/gtk/gobject_ptr.h"

namespace shell::gtk {

namespace {

constexpr const char* kChoiceKey = "tamarel-file-choice";

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& wanted : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
    gtk_file_filter_set_name(filter, wanted.name.c_str());
    for (const std::string& pattern : wanted.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// Main thread, once per dialog: hands the answer over and drops the dialog.
void on_response(GtkNativeDialog* native, gint response, gpointer) {
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native)));
    if (chosen) path = std::string(chosen.get());
  }
  // Take the callback out first: whatever it does, it runs exactly once.
  auto* stored = static_cast<FileChoice*>(g_object_steal_data(G_OBJECT(native), kChoiceKey));
  std::unique_ptr<FileChoice> done(stored);
  gtk_native_dialog_hide(native);
  // The reference taken at creation; the signal emission holds its own
  // until this handler returns.
  g_object_unref(native);
  if (done && *done) (*done)(std::move(path));
}

void delete_choice(gpointer choice) { delete static_cast<FileChoice*>(choice); }

}  // namespace

void show_file_chooser(GtkWindow* parent, GtkFileChooserAction action, const FileDialog& dialog, FileChoice done) {
  const bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  GtkFileChooserNative* native = gtk_file_chooser_native_new(dialog.title.c_str(), parent, action,
                                                             save ? "_Enregistrer" : "_Ouvrir", "_Annuler");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, dialog.filters);
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_folder(chooser, save_folder().c_str());
    if (!dialog.suggested_name.empty()) gtk_file_chooser_set_current_name(chooser, dialog.suggested_name.c_str());
  }
  // A dialog destroyed without an answer (process end) frees the callback
  // unrun: the command it belongs to reports that it got no answer.
  g_object_set_data_full(G_OBJECT(native), kChoiceKey, new FileChoice(std::move(done)), &delete_choice);
  g_signal_connect(native, "response", G_CALLBACK(&on_response), nullptr);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

std::string save_folder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR)) return documents;
  return g_get_home_dir();
}

}  // namespace shell::gtk
