#!/usr/bin/env bash
# Installs the Debian packages that Yatai Crane builds with, if any is missing.
# Works as root or through sudo.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libgles-dev libstb-dev libgtest-dev
          libbenchmark-dev fonts-bebas-neue fonts-dosis fonts-comfortaa
          clang libclang-rt-14-dev   # clang and its runtimes: the fuzzers (scripts/fuzz.sh)
          # yatai-services: HTTP, JSON, SQLite, PostgreSQL (client library and, for the tests and
          # operators, the server), secrets, and nginx for the deployment's test
          libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev libsodium-dev
          postgresql-15 nginx openssl)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
