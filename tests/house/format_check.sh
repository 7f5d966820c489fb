#!/usr/bin/env bash
# The format check passes on the tree and fails on a scratch file out of format (a one-line if, a function brace
# on the signature line, a long line).
set -u
root="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail=0
if ! "$root/scripts/check-format" >"$scratch/tree.log"; then
  echo "the tree is out of format:"; cat "$scratch/tree.log"; fail=1
fi
printf 'int Planted(int a) {\n    return a;\n}\n' >"$scratch/brace.cpp"
printf 'int Planted(int a)\n{\n    if (a) return 1;\n    return 0;\n}\n' >"$scratch/short_if.cpp"
printf 'int Planted(int a)\n{\n    return a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a + a;\n}\n' >"$scratch/long.cpp"
printf 'int Planted(int a)\n{\n    return a;\n}\n' >"$scratch/clean.cpp"
for f in brace short_if long; do
  if "$root/scripts/check-format" "$scratch/$f.cpp" >/dev/null; then
    echo "the format check took $f.cpp"; fail=1
  fi
done
if ! "$root/scripts/check-format" "$scratch/clean.cpp" >/dev/null; then
  echo "the format check refused a file in format"; fail=1
fi
exit $fail
