#!/bin/sh
# Fails when a C++ file of the tree is not formatted by the repository's .clang-format.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "Formatting: every file follows .clang-format"
