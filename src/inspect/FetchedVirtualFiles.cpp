/*
 * Puts into words what each virtual file's own row came to hold, for the file group descriptor on
 * display. The shown row is checked first; then one walk over the listed rows picks out the files
 * by format name and index and words each one's failure or size.
 */
#include "inspect/FetchedVirtualFiles.h"

#include <algorithm>
#include <cctype>

namespace {

// Registered names are case-blind on Windows; these are ASCII.
bool Named(const TDropFormatInfo& row, std::string_view name)
{
    const std::string rowName = row.FormatName();
    return std::equal(rowName.begin(), rowName.end(), name.begin(), name.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool IsFileGroupDescriptor(const TDropFormatInfo& row)
{
    return Named(row, "FileGroupDescriptorW") || Named(row, "FileGroupDescriptor");
}

std::string FetchedText(const TDropFormatInfo& row)
{
    // The failure is asked for first, so a row without bytes gives its reason instead of a size.
    if (const std::string why = row.FailureText(); !why.empty())
        return "none: " + why;
    const std::int32_t size = row.Size();
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

} // namespace

bool IsVirtualFileRow(const TDropFormatInfo& row) { return row.FmtEtc().lindex >= 0 && Named(row, "FileContents"); }

std::vector<TFetchedFileLine> FetchedVirtualFiles(std::span<const std::shared_ptr<TDropFormatInfo>> listed,
                                                  const TDropFormatInfo& shown)
{
    std::vector<TFetchedFileLine> lines;
    if (!IsFileGroupDescriptor(shown))
        return lines;
    // Null rows are passed over. Index 0 becomes "File 1 fetched"; the sum is made in 64 bits, so
    // the largest index cannot overflow.
    for (const std::shared_ptr<TDropFormatInfo>& row : listed)
        if (row && IsVirtualFileRow(*row))
            lines.push_back({"File " + std::to_string(row->FmtEtc().lindex + std::int64_t{1}) + " fetched",
                             FetchedText(*row)});
    return lines;
}
