#!/bin/sh
# The version in the caption and the About box, the Help button that
# enables itself once idle and opens the compiled help, and Exit, which
# closes the help and the program.
. "$(dirname "$0")/program-lib.sh"

[ -f "$QARVEL_BIN/Qarvel.chm" ] || fail "no Qarvel.chm next to the program"
[ -f "$(dirname "$QARVEL_PROGRAM")/Qarvel.chm" ] || fail "no Qarvel.chm next to Qarvel.exe"
start_qarvel
expect_eq "$(probe caption)" "Qarvel $version" "caption"

probe command about >/dev/null
about=$(probe dialog "About Qarvel") || fail "no About box titled 'About Qarvel'"
printf '%s\n' "$about" | grep -q "^Qarvel$" || fail "About box lacks the product name: $about"
printf '%s\n' "$about" | grep -qxF "$version" || fail "About box lacks the version: $about"
printf '%s\n' "$about" | grep -q "Copyright .* Brindlecove" || fail "About box lacks the copyright: $about"
probe closedialog "About Qarvel" >/dev/null

expect_eq "$(probe helpenabled)" yes "Help button once the window is idle"
probe command help >/dev/null
probe dialog "Qarvel Help" >/dev/null || fail "the help window did not open"

probe command exit >/dev/null
wait_qarvel_exit "Exit did not end the program"
echo "about-help: ok"
