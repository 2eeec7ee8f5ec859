#!/bin/sh
# Installs what is missing, then configures and builds into build/. A warning
# stops the build; PRAVELLE_WERROR=OFF in the environment lets it through.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPRAVELLE_WERROR="${PRAVELLE_WERROR:-ON}" >/dev/null
cmake --build build -j"$(nproc)"
