#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree differs from what clang-format
# makes of it with the committed .clang-format.
set -u
cd "$1" || exit 2
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
bad=$(clang-format --dry-run "${files[@]}" 2>&1 | grep -oE '^[^:]+\.(cpp|h):' | sort -u)
if [ -n "$bad" ]; then
    echo "Not formatted (run clang-format -i on them):"
    echo "$bad" | tr -d ':'
    exit 1
fi
echo "${#files[@]} files formatted"
