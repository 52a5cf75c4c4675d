#!/bin/sh
# qarvel-cli.exe --all-media under Wine against the tests' own OLE owner:
# virtual files, a storage, a GDI bitmap, an enhanced metafile and an entry
# on no medium. Without the option the rows are as they always were (no
# bytes beyond global memory); with it every entry has its bytes, each
# virtual file is a row of its own with its index, and --save-all keeps the
# files under their own names with their bytes and SHA-256.
. "$(dirname "$0")/program-lib.sh"

mkdir "$work/expected"
start_helper owning "$QARVEL_BIN/QarvelClipboardOwner.exe" media 'Z:'"$work/expected" 120

# The object of the format named $1 (and index $2) in --list --json's line.
entry() { # name [lindex]
    tr -d '\r' <"$work/out" | sed 's/},{/}\n{/g' | grep -F "\"name\":\"$1\"" |
        if [ $# -gt 1 ]; then grep -E "\"lindex\":$2[,}]"; else grep -vF '"lindex"'; fi
}

cli --list --json
expect_eq "$cli_rc" 0 "exit code of --list --json ($(cat "$work/err"))"
for name in FileContents 'Qarvel storage' CF_BITMAP CF_ENHMETAFILE 'Qarvel no medium'; do
    entry "$name" | grep -qF '"size":0' || fail "$name without --all-media: $(cat "$work/out")"
done
grep -qF read_from "$work/out" && fail "read_from without --all-media: $(cat "$work/out")"

cli --list --json --all-media
expect_eq "$cli_rc" 0 "exit code of --list --json --all-media ($(cat "$work/err"))"
for index in 0 1 2; do
    size=$(wc -c <"$work/expected/$index.bin")
    entry FileContents "$index" | grep -qF "\"media\":\"IStream\",\"aspect\":\"CONTENT\",\"size\":$size,\"read_from\":\"IStream\",\"lindex\":$index,\"ms\":" ||
        fail "virtual file $index: $(cat "$work/out")"
done
for pair in 'Qarvel storage|IStorage' 'CF_BITMAP|GDI' 'CF_ENHMETAFILE|EnhMetafile' 'Qarvel no medium|none (asked as HGLOBAL)'; do
    name=${pair%%|*}
    entry "$name" | grep -qF "\"read_from\":\"${pair#*|}\"" || fail "$name with --all-media: $(cat "$work/out")"
    entry "$name" | grep -qF '"size":0' && fail "$name has no bytes with --all-media: $(cat "$work/out")"
done

cli --save-all 'Z:'"$work/saved" --all-media
expect_eq "$cli_rc" 0 "exit code of --save-all --all-media ($(cat "$work/err"))"
# Each virtual file under its own name.
set -- empty.txt 'archive part.bin' 'Grüße ✓.txt'
for index in 0 1 2; do
    name=$1
    shift
    sum=$(sha256sum "$work/expected/$index.bin" | cut -d' ' -f1)
    line=$(tr -d '\r' <"$work/saved/index.json" | grep -F "\"lindex\":$index")
    printf '%s' "$line" | grep -qF "\"sha256\":\"$sum\"" || fail "index.json for virtual file $index: $line"
    file=$(printf '%s' "$line" | sed 's/.*"file":"\([^"]*\)".*/\1/')
    expect_eq "$file" "$name" "file name of virtual file $index"
    expect_eq "$(sha256sum "$work/saved/$file" | cut -d' ' -f1)" "$sum" "saved bytes of virtual file $index"
done

kill "$helper_pid" 2>/dev/null
echo "all media: ok"
