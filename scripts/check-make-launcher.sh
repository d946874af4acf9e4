#!/usr/bin/env bash
# On a fresh machine ccache arrives with the deps step, after make has started: the configure step
# must still see it, or the next make command configures with another compiler launcher and
# rebuilds everything. Runs the Makefile's configure target in a scratch copy whose deps step
# installs a ccache stub and whose cmake only records its arguments.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin" "$work/late"
cp "$src/Makefile" "$work/tree/Makefile"
cat > "$work/tree/scripts/install-deps.sh" <<EOT
#!/usr/bin/env bash
printf '#!/bin/sh\nexit 0\n' > "$work/late/ccache"
chmod +x "$work/late/ccache"
EOT
chmod +x "$work/tree/scripts/install-deps.sh"
cat > "$work/bin/cmake" <<EOT
#!/bin/sh
echo "\$@" >> "$work/cmake-args"
EOT
chmod +x "$work/bin/cmake"
# A PATH on which ccache is missing when make starts and present once the deps step has run.
path="$work/bin:$work/late:/usr/bin:/bin"
if PATH="$path" command -v ccache >/dev/null 2>&1 && [ ! -e "$work/late/ccache" ]; then
    path="$work/bin:$work/late"
    for tool in make sh bash printf chmod; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
fi
env -i HOME="$work" PATH="$path" make -s -C "$work/tree" configure >/dev/null
if ! grep -q -- "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache" "$work/cmake-args"; then
    echo "configure ran without the ccache that the deps step installed: $(cat "$work/cmake-args")"
    exit 1
fi
echo "configure uses the ccache installed by the deps step"
