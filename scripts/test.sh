#!/bin/sh
# Installs what is missing, builds the Linux and the Windows program and the
# release packages, and runs every test: native ones on Xvfb, Windows ones
# under Wine on the same display, then the packages installed and removed.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

cmake --preset linux
cmake --build --preset linux
cmake --preset windows
cmake --build --preset windows
cmake --preset windows64
cmake --build --preset windows64

# The shipped program is the 32-bit one.
file build/windows/bin/Qarvel.exe | grep -q 'PE32 executable (GUI) Intel 80386' ||
    { echo "build/windows/bin/Qarvel.exe is not a 32-bit GUI executable" >&2; exit 1; }

# The release (Debian package, installer, portable zips), checked below: the
# installer under Wine in a prefix of its own, the package in a throwaway root.
./scripts/package.sh
packaging/tests/test-release.sh build/release

./scripts/with-xvfb.sh sh -c '
    ./scripts/wine-prefix.sh
    ctest --preset linux &&
    ctest --preset windows64 &&
    packaging/tests/test-deb.sh build/release/qarvel_*_amd64.deb &&
    packaging/tests/test-installer.sh build/windows build/windows64
'
