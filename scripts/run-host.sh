#!/usr/bin/env bash
# Starts the host on its demo database. With a display it opens there; without one it starts a
# VNC X server of its own: the VNC port on 127.0.0.1 only with a password made for this run, and
# the X display itself behind an authority cookie made for this run, with no TCP listener.
# Ctrl+C (or closing the host window) stops it quietly.
# Usage: run-host.sh BINDIR [quarn-host options...]
set -euo pipefail
bindir="$1"
shift
host="$bindir/quarn-host"
if [ ! -x "$host" ]; then
  echo "没有找到 $host：程序还没有生成。" >&2
  exit 1
fi

# Without a display: a VNC X server of this run's own, stopped when the script ends.
start_vnc() {
  for tool in Xvnc vncpasswd xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "没有显示器，且缺少 $tool（Debian 软件包 tigervnc-standalone-server、tigervnc-tools、xauth；运行 bash scripts/setup.sh 安装）。" >&2
      exit 1
    fi
  done

  workdir="$(mktemp -d)"
  cleanup() {
    if [ -n "$xvnc_pid" ]; then
      kill "$xvnc_pid" 2>/dev/null || true
      wait "$xvnc_pid" 2>/dev/null || true
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

umask 077
# A VNC password holds at most eight characters.
password="$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9' | head -c 8)"
printf '%s\n' "$password" | vncpasswd -f >"$workdir/passwd"

display=""
for n in $(seq 1 99); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display="$n"
    break
  fi
done
if [ -z "$display" ]; then
  echo "没有空闲的 X 显示编号。" >&2
  exit 1
fi
port=$((5900 + display))

# Only clients holding this run's cookie may use the display.
export XAUTHORITY="$workdir/Xauthority"
: >"$XAUTHORITY"
cookie="$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')"
xauth -q -f "$XAUTHORITY" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie"

# In a session of its own, so Ctrl+C reaches the host and not the X server under it.
setsid Xvnc ":$display" -auth "$XAUTHORITY" -nolisten tcp -localhost -interface 127.0.0.1 \
  -rfbport "$port" -SecurityTypes VncAuth -PasswordFile "$workdir/passwd" \
  -geometry 1280x800 -depth 24 -desktop quarn-host >"$workdir/xvnc.log" 2>&1 &
xvnc_pid=$!

for _ in $(seq 1 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  if ! kill -0 "$xvnc_pid" 2>/dev/null; then
    echo "Xvnc 没有启动：" >&2
    cat "$workdir/xvnc.log" >&2
    exit 1
  fi
  sleep 0.2
done

cat <<INFO
quarn-host 在一个只监听本机的 VNC 服务器上运行。
  地址：    127.0.0.1:$port   （显示 :$display）
  密码：    $password
  连接：    vncviewer 127.0.0.1:$port
  远程：    ssh -L $port:127.0.0.1:$port $(id -un)@$(hostname -f 2>/dev/null || hostname)
            然后用 VNC 查看器连接 localhost:$port
  X 程序：  DISPLAY=:$display XAUTHORITY=$XAUTHORITY
用主窗口的“文件”→“退出”（Ctrl+Q），或在这里按 Ctrl+C 结束。
INFO

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$workdir}"
}

workdir=""
xvnc_pid=""
if [ -z "${DISPLAY:-}" ]; then
  start_vnc
fi

# An interrupt is a normal way to stop the host. On a terminal, job control gives the host a
# process group of its own that holds the terminal, so Ctrl+C reaches the host alone and neither
# make nor this script takes it for a failure (bash takes the terminal from standard error, so
# both must be one). After a job dies of Ctrl+C bash goes on with the next command of the script,
# which is why the run stands here at the top, not in a function or a block.
interrupted=0
trap 'interrupted=1' INT TERM
if [ -t 0 ] && [ -t 2 ]; then set -m; fi
rc=0
"$host" "$@" || rc=$?
set +m
if [ "$interrupted" = 1 ] || [ "$rc" = 130 ]; then
  exit 0
fi
exit "$rc"
