#!/usr/bin/env bash
# Starts the host on its demo database; without a display, on a local VNC server.
set -euo pipefail
bindir="$1"
if [ ! -x "$bindir/quarn-host" ]; then
  echo "quarn-host was not built." >&2
  exit 1
fi
exec "$bindir/quarn-host"
