#!/bin/sh
# Puts known types on the X clipboard with xclip, inspects the clipboard
# under Wine and checks every row against what was put there.
set -u
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../scripts/wine-run.sh"
work=$(mktemp -d)
failures=0
passes=0
owner=""
# xclip must not hold our output open: CTest waits for it to close.
trap '[ -n "$owner" ] && kill $owner 2>/dev/null; rm -rf "$work"' EXIT

hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# Offers one file as one type, waits until the type is offered, inspects.
inspect() { # type file
    [ -n "$owner" ] && kill $owner 2>/dev/null
    xclip -selection clipboard -t "$1" -i "$2" </dev/null >/dev/null 2>&1 &
    owner=$!
    i=0
    until xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx "$1"; do
        i=$((i + 1))
        [ $i -gt 50 ] && { echo "xclip never offered $1"; return 1; }
        sleep 0.1
    done
    "$wine_run" "$probe" | tr -d '\r' >"$work/rows"
}

expect_row() { # description expected-line
    if grep -qxF "$2" "$work/rows"; then
        echo "ok: $1"
        passes=$((passes + 1))
    else
        echo "FAILED: $1"
        echo "  expected: $2" | cut -c1-200
        echo "  rows:"
        cut -c1-200 "$work/rows" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

# An unknown MIME type with binary bytes and NULs arrives under its own name.
printf 'Q\000\001\002\377binary\000\000tail' >"$work/bin"
inspect application/x-qarvel-probe "$work/bin" &&
    expect_row "unknown MIME type, exact bytes" \
        "application/x-qarvel-probe|HGLOBAL/IStream|CONTENT|$(wc -c <"$work/bin" | tr -d ' ')|$(hex "$work/bin")"

# A PNG of a few hundred bytes arrives as "PNG".
convert -size 40x30 gradient:red-blue "png:$work/png"
inspect image/png "$work/png" &&
    expect_row "PNG, exact bytes" \
        "PNG|HGLOBAL/IStream|CONTENT|$(wc -c <"$work/png" | tr -d ' ')|$(hex "$work/png")"

# UTF-8 text arrives as UTF-16 with a terminating NUL, in the ANSI and OEM
# code pages, and as a locale that offers no medium at all.
printf 'Gr\303\274\303\237e' >"$work/text"
inspect UTF8_STRING "$work/text" && {
    expect_row "text as CF_UNICODETEXT" "CF_UNICODETEXT|HGLOBAL/IStream|CONTENT|12|47007200fc00df0065000000"
    expect_row "text as CF_TEXT (Windows-1252)" "CF_TEXT|HGLOBAL/IStream|CONTENT|6|4772fcdf6500"
    expect_row "text as CF_OEMTEXT (code page 437)" "CF_OEMTEXT|HGLOBAL/IStream|CONTENT|6|477281e16500"
    expect_row "locale without a medium" "CF_LOCALE||CONTENT|0|"
}

# Wine's own conversions read as the decoded view reads them, with no fault.
[ -s "$work/rows" ] && {
    expect_row "CF_UNICODETEXT decoded" "decoded|CF_UNICODETEXT|Text|0"
    expect_row "CF_TEXT decoded" "decoded|CF_TEXT|Text|0"
    expect_row "CF_OEMTEXT decoded" "decoded|CF_OEMTEXT|Text|0"
    expect_row "an empty CF_LOCALE is not interpreted" "decoded|CF_LOCALE|No interpretation|0"
}

# HTML offered by an X program arrives as "HTML Format", with Wine's header.
printf '<html><body><b>Gr\303\274\303\237e</b></body></html>' >"$work/html"
inspect text/html "$work/html" &&
    expect_row "HTML Format from text/html, offsets and comments agreeing" "decoded|HTML Format|HTML Format|0"

# What office suites and browsers offer under names of their own, and a
# name no decoder reads holding text, decoded from the bytes Wine hands over.
le16() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
utf16() { printf '%s' "$1" | sed 's/./&\n/g' | while IFS= read -r c; do [ -n "$c" ] && printf '%s\000' "$c"; done; }
{   # a zip with one stored member, content.xml
    common() { le16 20; le16 2048; le16 0; le32 0; le32 0; le32 14; le32 14; le16 11; }
    printf 'PK\003\004'; common; le16 0; printf 'content.xml<a>Gr\303\274\303\237e</a>'
    printf 'PK\001\002'; le16 20; common; le16 0; le16 0; le16 0; le16 0; le32 0; le32 0; printf 'content.xml'
    printf 'PK\005\006'; le16 0; le16 0; le16 1; le16 1; le32 57; le32 55; le16 0
} >"$work/zip"
{   # a pickle of one type/value pair
    le32 24; le32 1; le32 3; utf16 'a/b'; printf '\000\000'; le32 1; utf16 'c'; printf '\000\000'
} >"$work/pickle"
{   # an OBJECTDESCRIPTOR with its type name
    le32 60; le32 133382; le16 0; le16 0; printf '\300\000\000\000\000\000\000\106'
    le32 1; le32 2540; le32 1270; le32 0; le32 0; le32 0; le32 52; le32 0; utf16 'Doc'; printf '\000\000'
} >"$work/descriptor"
printf 'plain text under a name of its own\n' >"$work/named-text"
for offered in "Star Embed Source (XML)|zip|Zip archive" "chromium/x-web-custom-data|pickle|Web custom data (Chromium)" \
    "Object Descriptor|descriptor|Object descriptor (OBJECTDESCRIPTOR)" "application/x-qarvel-text|named-text|Text"; do
    name=${offered%%|*} rest=${offered#*|}
    inspect "$name" "$work/${rest%%|*}" &&
        expect_row "$name decoded" "decoded|$name|${rest#*|}|0"
done

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
