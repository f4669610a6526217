#!/usr/bin/env bash
# Starts the host on its demo database. With a display it opens there; without one it starts a
# VNC X server of its own that listens on 127.0.0.1 only and asks for a password made for this run.
# Usage: run-host.sh BINDIR [quarn-host options...]
set -euo pipefail
bindir="$1"
shift
host="$bindir/quarn-host"
if [ ! -x "$host" ]; then
  echo "quarn-host was not built." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$host" "$@"
fi

for tool in Xvnc vncpasswd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "No display, and $tool is missing (Debian package tigervnc-standalone-server / tigervnc-tools)." >&2
    exit 1
  fi
done

workdir="$(mktemp -d)"
xvnc_pid=""
cleanup() {
  if [ -n "$xvnc_pid" ]; then
    kill "$xvnc_pid" 2>/dev/null || true
    wait "$xvnc_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A VNC password holds at most eight characters.
password="$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 8)"
umask 077
printf '%s\n' "$password" | vncpasswd -f >"$workdir/passwd"

display=""
for n in $(seq 1 99); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display="$n"
    break
  fi
done
if [ -z "$display" ]; then
  echo "No free X display number." >&2
  exit 1
fi
port=$((5900 + display))

Xvnc ":$display" -localhost -interface 127.0.0.1 -rfbport "$port" \
  -SecurityTypes VncAuth -PasswordFile "$workdir/passwd" \
  -geometry 1280x800 -depth 24 -desktop quarn-host >"$workdir/xvnc.log" 2>&1 &
xvnc_pid=$!

for _ in $(seq 1 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  if ! kill -0 "$xvnc_pid" 2>/dev/null; then
    echo "Xvnc did not start:" >&2
    cat "$workdir/xvnc.log" >&2
    exit 1
  fi
  sleep 0.2
done

cat <<INFO
quarn-host runs on a VNC server that listens on this machine only.
  address:  127.0.0.1:$port   (display :$display)
  password: $password
  connect:  vncviewer 127.0.0.1:$port
  remote:   ssh -L $port:127.0.0.1:$port $(id -un)@$(hostname -f 2>/dev/null || hostname)
            then point a VNC viewer at localhost:$port
Close the host window (or press Ctrl+C here) to stop.
INFO

DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$host" "$@"
