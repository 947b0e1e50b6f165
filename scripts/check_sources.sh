#!/usr/bin/env bash
# Source checks run by test.sh (and so by CI): every C++ file is formatted as .clang-format
# says, and cppcheck finds nothing outside .ci/cppcheck-suppressions.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== clang-format"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Some files are not formatted: run clang-format -i on them." >&2
  exit 1
fi

echo "== cppcheck"
cppcheck -q -j2 --error-exitcode=1 --std=c++17 --language=c++ --library=googletest \
  --enable=warning,performance,portability --inline-suppr \
  --suppressions-list=.ci/cppcheck-suppressions.txt \
  -I src -I tests/support -I tests/games -I tools/levels -I tools/zdatool \
  --template='{file}:{line}: {severity}: {message} [{id}]' \
  src tools tests bench fuzz
