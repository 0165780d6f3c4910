#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian 12 machine, and unpacks Dear ImGui's source.
# Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build git python3 dpkg-dev
  mingw-w64 g++-mingw-w64-x86-64-posix
  wine wine64 xvfb xauth fonts-noto-cjk fonts-symbola libgl1-mesa-dri
  googletest libexpected-dev nlohmann-json3-dev libstb-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev python3-pil
  tzdata  # the time zones that the login-date tests run Wine in
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

# Dear ImGui's own source comes from Debian's source package, which needs a deb-src line.
need_imgui_source=0
[ -f third_party/imgui/imgui.cpp ] || need_imgui_source=1
if [ "$need_imgui_source" -eq 1 ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "deps: adding deb-src entries"
  as_root sh -c 'cat > /etc/apt/sources.list.d/velmora-src.sources <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC'
  updated=0
else
  updated=1
fi

if [ "${#missing[@]}" -gt 0 ] || [ "${updated}" -eq 0 ]; then
  echo "deps: apt-get update"
  as_root apt-get update -qq
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$need_imgui_source" -eq 1 ]; then
  echo "deps: unpacking Dear ImGui's source"
  rm -rf third_party/imgui third_party/imgui-src
  mkdir -p third_party/imgui-src
  (cd third_party/imgui-src && apt-get source -qq --download-only imgui >/dev/null \
     && dpkg-source -x --no-check ./imgui_*.dsc imgui >/dev/null)
  mv third_party/imgui-src/imgui third_party/imgui
  rm -rf third_party/imgui-src
fi
