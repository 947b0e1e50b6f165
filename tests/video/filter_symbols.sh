#!/bin/sh
# An extra compile of the filters (AVX2, AVX-512) may define nothing but its own namespace's
# symbols, and no weak ones: a weak (inline or template) function defined there could be chosen
# by the linker for the baseline code too, which would then fail on processors without it.
#   filter_symbols.sh <nm> <object> <namespace>
nm=$1 obj=$2 ns=$3
[ -f "$obj" ] || { echo "no object $obj"; exit 1; }
defined=$("$nm" -C --defined-only --extern-only "$obj") || exit 1
# Allowed besides: ASan's symbols for each global (odr indicators), and the pointer to the
# shared exception-handling routine (DW.ref.__gxx_personality_v0) that instrumented builds
# emit as weak data, the same in every object and holding no code of the file.
bad=$(printf '%s\n' "$defined" | grep -v '^$' | grep -v " [TDRB] $ns::" | grep -v ' __odr_asan' |
  grep -v ' V DW\.ref\.__gxx_personality_v0$')
if [ -n "$bad" ]; then
  echo "symbols outside $ns:: or weak in $obj:"
  printf '%s\n' "$bad"
  exit 1
fi
printf '%s\n' "$defined" | grep -q " T $ns::zoom2()" || { echo "$ns::zoom2 is missing"; exit 1; }
echo "ok: $(printf '%s\n' "$defined" | wc -l) symbols, all in $ns::"
