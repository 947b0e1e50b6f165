#!/usr/bin/env bash
# Source checks run by test.sh (and so by CI): every C++ file is formatted as .clang-format
# says, and cppcheck finds nothing outside .ci/cppcheck-suppressions.txt. The files are found
# in the source directories themselves (no git needed: a tarball or a fresh machine checks the
# same files); finding none is an error, never a pass.
source "$(dirname "$0")/setup.sh"
[ $# -eq 0 ] || vorn_usage "$0   (no arguments)"
# Run by itself, it installs its two tools when they are missing.
vorn_packages=(clang-format cppcheck)
vorn_install_missing
cd "$VORN_ROOT"

echo "== clang-format"
mapfile -t files < <(find src tools tests bench fuzz -name node_modules -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check_sources: no C++ file found under src, tools, tests, bench, fuzz" >&2
  exit 1
fi
# Standard input is closed: clang-format never waits on it, whatever the file list.
if ! clang-format --dry-run --Werror "${files[@]}" </dev/null; then
  echo "Some files are not formatted: run clang-format -i on them." >&2
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"

echo "== cppcheck"
cppcheck -q -j2 --error-exitcode=1 --std=c++17 --language=c++ --library=googletest \
  --enable=warning,performance,portability --inline-suppr \
  --suppressions-list=.ci/cppcheck-suppressions.txt \
  -I src -I tests/support -I tests/games -I tools/levels -I tools/zdatool \
  --template='{file}:{line}: {severity}: {message} [{id}]' \
  src tools tests bench fuzz </dev/null
