#!/bin/sh
# Builds a release into build/release: the Debian package of the Linux
# program, the Windows installer holding both Windows builds, and a portable
# zip of each Windows build. Every version in them comes from VERSION.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# One time stamp for the whole release (stripped executables, archives,
# dates in the man page and changelog of a fresh configure): the last
# commit's, so that the same sources give the same files.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH
version=$(head -n 1 VERSION)
release=build/release
rm -rf "$release"
mkdir -p "$release"

# Configures and builds one preset, then runs its CPack package (the .deb or
# the portable zip) into the release folder. Targets after the preset: only
# those are built (what the package holds), not the tests and benchmarks.
package_preset() {
    preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build "build/$preset" --target "$@"
    else
        cmake --build "build/$preset"
    fi
    rm -rf "build/$preset/packages"
    cpack --config "build/$preset/CPackConfig.cmake" -B "build/$preset/packages" >/dev/null
    find "build/$preset/packages" -maxdepth 1 \( -name '*.deb' -o -name '*.zip' \) -exec mv {} "$release/" \;
}

package_preset linux-release qarvel qarvel_help qarvel_package_docs
package_preset windows
package_preset windows64
packaging/windows/make-installer.sh x86-unicode "$release/Qarvel-$version-setup.exe" build/windows build/windows64

for file in "qarvel_${version}_amd64.deb" "Qarvel-$version-setup.exe" "Qarvel-$version-win32.zip" "Qarvel-$version-win64.zip"; do
    [ -f "$release/$file" ] || { echo "package.sh: $release/$file was not made" >&2; exit 1; }
done
echo "The release in $release:"
ls -l "$release"
