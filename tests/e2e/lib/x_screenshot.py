#!/usr/bin/python3
# Writes a PNG of the whole X screen (native dialogs included, which a
# WebDriver screenshot of the web view cannot show) to the path in argv[1].
import sys

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

root = Gdk.get_default_root_window()
image = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
image.savev(sys.argv[1], "png", [], [])
