// The little JSON the exports and the command line write: strings made
// from hostile names, and one object per format entry.
#pragma once

#include <string>
#include <string_view>

class TDropFormatInfo;

// text as a JSON string literal: quotes, backslashes and control characters
// escaped, bytes that are not UTF-8 replaced by U+FFFD, so the output is
// valid JSON whatever the name holds.
std::string JsonString(std::string_view text);

// The member that holds an entry's whole name where "name", the list's
// text, is cut (see TDropFormatInfo::ExactName).
inline constexpr char kJsonExactName[] = "wire_name";

// The members of one entry's object, without braces:
// "name":…,"media":…,"aspect":…,"size":…, "wire_name":… for a UTF-8 name
// the list cuts, "error":… for an entry whose bytes could not be had, and
// "note":… for one whose bytes are not what its type says (an X reply kept
// as its raw items).
std::string JsonEntryMembers(const TDropFormatInfo& entry);
// The same for an entry just read, with "ms":… when the read timed it (from
// its request to its last byte). Saved folders leave it out: saving the
// same entries twice gives the same index.
std::string JsonReadEntryMembers(const TDropFormatInfo& entry);
