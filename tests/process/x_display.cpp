/*
 * Starts a private Xvfb server and drives windows on an X display through Xlib: it finds a
 * viewable top-level window by title, sends it the window manager's close request, or types an Alt
 * mnemonic into it through XTEST. Each public function opens its own display connection, which
 * DisplayPtr closes on return, and first installs an error handler that ignores X errors. Every
 * lookup goes through find_window, which compares the titles that window_title reads, so all three
 * functions match windows the same way.
 */
#include "tests/process/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <thread>

namespace process_testing {

Xvfb::Xvfb() {
  int fds[2];
  // Xvfb's -displayfd writes the chosen display number and a newline to this pipe once it is
  // ready, which is how the constructor learns the number and waits for start-up.
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const std::string fd_text = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // execlp searches PATH; -nolisten tcp keeps the server reachable only through local
    // connections.
    execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a server that fails or exits before writing makes read hit
  // end of file, leaving number empty and the constructor throwing instead of blocking.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    // SIGTERM lets the server shut down; waitpid then reaps it so no zombie is left.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

namespace {

struct DisplayClose {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayClose>;

// A window can vanish between listing and reading it; Xlib's default handler
// would end the test process for that.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

DisplayPtr open_display(const std::string& name) {
  // The handler is process-wide and is set again before each connection, so it is in place for
  // every query that follows.
  XSetErrorHandler(&ignore_x_error);
  return DisplayPtr(XOpenDisplay(name.c_str()));
}

// The window's UTF-8 title (_NET_WM_NAME), or else its WM_NAME.
std::string window_title(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length is counted in 32-bit units, so at most 4096 bytes of title are read; only an 8-bit
  // UTF8_STRING value is used.
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) == Success && data != nullptr && format == 8) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  // An empty or missing _NET_WM_NAME falls back to the older WM_NAME property.
  if (!title.empty()) return title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// The first viewable child of the root window whose title is `title`.
Window find_window(Display* display, const std::string& title) {
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // Only direct children of the root are searched, which are the top-level windows when no window
  // manager reparents them. XQueryTree lists them bottom-most first.
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (window_title(display, children[i]) == title && XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

bool wait_for_window(const std::string& display_name, const std::string& title, std::chrono::milliseconds limit) {
  DisplayPtr display = open_display(display_name);
  if (!display) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Each pass lists the window tree again, every 100 ms, until the deadline; false also when the
  // display cannot be opened.
  while (std::chrono::steady_clock::now() < deadline) {
    if (find_window(display.get(), title)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool request_close(const std::string& display_name, const std::string& title) {
  DisplayPtr display = open_display(display_name);
  if (!display) return false;
  const Window window = find_window(display.get(), title);
  if (!window) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // data.l[0] names the protocol being invoked, WM_DELETE_WINDOW, and data.l[1] carries the
  // timestamp.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, XSendEvent delivers the event to the client that created the window,
  // as a window manager's request would reach it.
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  XFlush(display.get());
  return true;
}

bool press_alt_key(const std::string& display_name, const std::string& title, const char* key) {
  DisplayPtr display = open_display(display_name);
  if (!display) return false;
  const Window window = find_window(display.get(), title);
  if (!window) return false;
  XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
  // XSync waits until the server has processed the focus change; the pause follows before any key
  // is sent.
  XSync(display.get(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const KeyCode alt = XKeysymToKeycode(display.get(), XK_Alt_L);
  const KeyCode code = XKeysymToKeycode(display.get(), XStringToKeysym(key));
  // Alt goes down before the key and comes up after it, so the client sees the key while Alt is
  // held; a delay of 0 sends each event at once.
  XTestFakeKeyEvent(display.get(), alt, True, 0);
  XTestFakeKeyEvent(display.get(), code, True, 0);
  XTestFakeKeyEvent(display.get(), code, False, 0);
  XTestFakeKeyEvent(display.get(), alt, False, 0);
  XFlush(display.get());
  return true;
}

}  // namespace process_testing
