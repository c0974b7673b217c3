#!/bin/bash
# Runs a command inside a scratch Wine setting of its own, never the user's ~/.wine:
#   wine-env.sh SCRATCH_DIR COMMAND...    (COMMAND is run with WINEPREFIX etc. set; "wine" is on PATH)
# The first use makes the prefix: a 64-bit Windows behaving as a Chinese one (zh_CN.UTF-8, code
# page 936), with Noto CJK standing in for 微软雅黑 and 宋体; with TESMIR_WINE_DPI set (120, 144),
# one whose display is set to that many dots per inch (125 %, 150 %) in place of 96.
set -euo pipefail
scratch=$(realpath -m "$1")
shift
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$HOME/run"
export WINEPREFIX="$scratch/prefix" WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A Chinese locale, built here when the system has none configured.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf-\?8$'; then
  if [ ! -d "$scratch/locale/zh_CN.UTF-8" ]; then
    mkdir -p "$scratch/locale"
    localedef -i zh_CN -f UTF-8 "$scratch/locale/zh_CN.UTF-8" 2>/dev/null || true
  fi
  export LOCPATH="$scratch/locale"
fi
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
if [ ! -f "$WINEPREFIX/.tesmir-ready" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  for pair in "微软雅黑=Noto Sans CJK SC" "宋体=Noto Serif CJK SC" "SimSun=Noto Serif CJK SC" \
              "Microsoft YaHei=Noto Sans CJK SC"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f >/dev/null 2>&1
  done
  if [ -n "${TESMIR_WINE_DPI:-}" ]; then
    for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
      wine reg add "$key" /v LogPixels /t REG_DWORD /d "$TESMIR_WINE_DPI" /f >/dev/null 2>&1
    done
  fi
  wineserver -w
  touch "$WINEPREFIX/.tesmir-ready"
fi
exec "$@"
