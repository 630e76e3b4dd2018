#!/usr/bin/env bash
# Demo: the renderer enumerates the Direct3D 8 devices of wine's d3d8 inside a 1280x1024 virtual desktop
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"
source scripts/wine-session.sh
echo "\$ enumeration_probe.exe   (EnumerateDevices 640, 480, 16, 0, 1)"
scripts/wine-desktop-run.sh build/win64/renderer/enumeration_probe.exe | tr -d '\r'
