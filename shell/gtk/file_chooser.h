// The GTK side of the native file dialogs (shell/file_dialog.h).
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "shell/file_dialog.h"

namespace shell::gtk {

// Main thread. Shows a GtkFileChooserNative (a portal's dialog when one
// runs, GTK's own dialog otherwise) modal to `parent` (may be null) and
// returns at once: no nested main loop, so the main thread's queue keeps its
// order while the dialog is up. `action` is GTK_FILE_CHOOSER_ACTION_SAVE or
// GTK_FILE_CHOOSER_ACTION_OPEN. `done` runs once on the main thread with the
// chosen local path, or nothing when the user cancels or picks a file that
// is not local.
void show_file_chooser(GtkWindow* parent, GtkFileChooserAction action, const FileDialog& dialog, FileChoice done);

// Where a save dialog opens: the user's documents folder (XDG's
// "Documents", whatever its local name), or the home folder when there is
// none. Never the program's working folder, which is its hidden data folder.
std::string save_folder();

}  // namespace shell::gtk
