#!/usr/bin/env bash
# Checks that scripts/install-deps.sh lists every Debian package the build needs: for every
# pkg-config module and CMake package the build files ask for, the files that describe it
# (the .pc files of the module's whole Requires/Requires.private closure, the CMake package
# configuration) belong to packages that the script lists or that a listed package depends
# on (Depends/Pre-Depends, followed through). A package that is only installed here by chance
# - by hand, or as a recommendation - is a failure: a fresh machine would not have it.
#   scripts/check-install-deps.sh [source folder] [install script]
# Exit 0: complete; 1: something is missing (listed on stderr); 77: not a Debian system.
set -euo pipefail

SRC=$(cd "${1:-$(dirname "$0")/..}" && pwd)
INSTALL=${2:-$SRC/scripts/install-deps.sh}
command -v dpkg >/dev/null && command -v apt-cache >/dev/null && command -v pkg-config >/dev/null || {
    echo "not a Debian system with pkg-config: nothing to check" >&2
    exit 77
}

# The packages the install script lists: the words of its pkgs=( ... ) array.
listed=$(sed -n '/^pkgs=(/,/)/p' "$INSTALL" | sed 's/pkgs=(//; s/)//; s/#.*//' | tr -s ' \t' '\n' | sed '/^$/d')
[ -n "$listed" ] || { echo "no package list found in $INSTALL" >&2; exit 1; }

# What the listed packages bring along: their hard dependencies, followed through.
# shellcheck disable=SC2086
allowed=$( { echo "$listed"
             apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
                 --no-replaces --no-enhances $listed 2>/dev/null |
                 sed -n 's/^ *|\{0,1\}\(Pre\)\{0,1\}Depends: <\{0,1\}\([^ >]*\)>\{0,1\}$/\2/p; /^[^ ]/p'
           } | sed 's/:any$//; s/:[a-z0-9]*$//' | sort -u)

# The build files: every CMakeLists.txt and .cmake file of the source tree, no build folder.
mapfile -t cmakefiles < <(find "$SRC" \( -name 'build*' -prune \) -o \
    \( -name CMakeLists.txt -o -name '*.cmake' \) -type f -print)

# pkg-config modules: pkg_check_modules(<prefix> [options] module...) and pkg_search_module.
modules=$(cat "${cmakefiles[@]}" | tr '\n' ' ' |
    grep -o 'pkg_\(check\|search\)_modules\{0,1\}([^)]*)' |
    sed 's/^[^(]*(//; s/)$//' | awk '{ for (i = 2; i <= NF; i++) print $i }' |
    grep -v '^\(REQUIRED\|QUIET\|IMPORTED_TARGET\|GLOBAL\|NO_CMAKE_PATH\|NO_CMAKE_ENVIRONMENT_PATH\)$' |
    sed 's/[<>=].*//' | sort -u)
# Qt's components: each is a CMake package Qt5<component> and, for most, a module of that name.
qtcomponents=$(cat "${cmakefiles[@]}" | tr '\n' ' ' | grep -o 'find_package(Qt5[^)]*)' |
    sed 's/^find_package(//; s/)$//' |
    awk '{ if ($1 != "Qt5") { print $1; next }
           on = 0
           for (i = 2; i <= NF; i++) { if ($i == "COMPONENTS") { on = 1; continue }
                                       if (on && $i !~ /^[A-Z_]+$/) print "Qt5" $i } }' | sort -u)
otherpackages=$(cat "${cmakefiles[@]}" | tr '\n' ' ' | grep -o 'find_package([A-Za-z0-9_]*' |
    sed 's/^find_package(//' | grep -v '^\(Qt5\|PkgConfig\|Threads\)' | sort -u || true)

missing=0
files=()
report() { echo "$1" >&2; missing=1; }

# The closure of the pkg-config modules, with every .pc file met.
declare -A seen=()
queue=($modules)
for qt in $qtcomponents; do
    pkg-config --exists "$qt" 2>/dev/null && queue+=("$qt")
done
while [ ${#queue[@]} -gt 0 ]; do
    m=${queue[0]}
    queue=("${queue[@]:1}")
    [ -n "${seen[$m]:-}" ] && continue
    seen[$m]=1
    if ! dir=$(pkg-config --variable=pcfiledir "$m" 2>/dev/null) || [ -z "$dir" ]; then
        report "pkg-config module $m is not installed: the package that has it is missing from $INSTALL"
        continue
    fi
    files+=("$dir/$m.pc")
    for r in $(pkg-config --print-requires --print-requires-private "$m" 2>/dev/null | awk '{ print $1 }'); do
        queue+=("$r")
    done
done

# The CMake package configuration of every find_package.
for p in $qtcomponents $otherpackages; do
    lower=$(echo "$p" | tr 'A-Z' 'a-z')
    found=$(find /usr/lib /usr/share -path '*/cmake/*' \( -name "${p}Config.cmake" -o -name "${lower}-config.cmake" \
        -o -name "${p}-config.cmake" \) -print -quit 2>/dev/null || true)
    if [ -z "$found" ]; then
        report "CMake package $p is not installed: the package that has it is missing from $INSTALL"
        continue
    fi
    files+=("$found")
done

# The owner of each file must be allowed.
for f in "${files[@]}"; do
    owner=$(dpkg -S "$f" 2>/dev/null || dpkg -S "$(readlink -f "$f")" 2>/dev/null ||
            dpkg -S "${f#/usr}" 2>/dev/null || true)
    pkg=$(echo "$owner" | head -n1 | sed 's/:.*//; s/,.*//')
    if [ -z "$pkg" ]; then
        report "$f belongs to no Debian package"
        continue
    fi
    if ! grep -qx "$pkg" <<<"$allowed"; then
        report "$f is in package $pkg, which $INSTALL neither lists nor gets through a listed package"
    fi
done

if [ "$missing" -ne 0 ]; then
    exit 1
fi
echo "install list complete: ${#files[@]} build files of ${#seen[@]} pkg-config modules and CMake packages checked"
