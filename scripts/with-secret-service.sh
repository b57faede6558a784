#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with a real Secret Service
# (GNOME Keyring) of its own, unlocked with an empty password, in a fresh
# home folder: the user's own keyring is never touched.
#
#   scripts/with-secret-service.sh <command> [args...]
#
# Without dbus-run-session or gnome-keyring-daemon the command runs as it
# is, with TAMAREL_NO_SECRET_SERVICE set to say why (the tests then skip).
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  shift
  # Unlocks (creating) the login keyring, which becomes the default one.
  # The password is the empty line (an input without a line end makes it
  # prompt). The daemon stays in the foreground as our child, its output to
  # a file: a daemon holding the caller's output open would keep a test
  # runner waiting for the end of that output long after the test ended.
  echo '' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$HOME/keyring.log" 2>&1 &
  keyring=$!
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  kill "$keyring" 2>/dev/null || true
  wait "$keyring" 2>/dev/null || true
  exit "$status"
fi

if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  export TAMAREL_NO_SECRET_SERVICE="dbus-run-session or gnome-keyring-daemon is missing: run scripts/install-deps.sh"
  exec "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home \
  dbus-run-session -- "$0" --inside "$@"
