// Decoding large entries, without a window: a 64 MiB text in each encoding
// family, a 64 MiB "HTML Format", the headers of a 4096 x 4096 image, the
// alpha of a 4096 x 4096 CF_DIBV5, the records of a 64 MiB EMF, and
// 64 MiB under a name no decoder reads, binary and text.
// Prints the time each decoding takes; it never fails on time.
#include "decode/DecodedEntry.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t k64MiB = 64u << 20;

void Measure(const char* what, const char* formatName, const std::string& bytes)
{
    auto start = std::chrono::steady_clock::now();
    TDecodedEntry entry =
        DecodeEntry(formatName, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-34s %8.1f ms  (%zu bytes of body, %zu warnings)\n", what, ms, entry.Body.size(),
                entry.Warnings.size());
}

std::string Le32(std::uint32_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

std::string Repeated(const std::string& unit, std::size_t size)
{
    std::string bytes;
    bytes.reserve(size + unit.size());
    while (bytes.size() < size)
        bytes += unit;
    return bytes;
}

} // namespace

int main()
{
    Measure("64 MiB UTF8_STRING", "UTF8_STRING", Repeated("Gr\xC3\xBC\xC3\x9F" "e, Qarvel\n", k64MiB));
    std::string wide = Repeated(std::string("G\0r\0\xFC\0\xDF\0e\0\n\0", 12), k64MiB);
    Measure("64 MiB CF_UNICODETEXT", "CF_UNICODETEXT", wide + std::string(2, '\0'));
    Measure("64 MiB CF_TEXT", "CF_TEXT", Repeated("Gr\xFC\xDF" "e\r\n", k64MiB) + '\0');
    Measure("64 MiB of invalid UTF-8", "text/plain", std::string(k64MiB, '\xFF'));
    // Offsets as a writer would compute them are not the point here: any warnings are counted.
    std::string html = "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0067108969\r\nStartFragment:0000000125\r\n"
                       "EndFragment:0067108949\r\n<!--StartFragment-->";
    Measure("64 MiB HTML Format", "HTML Format", html + Repeated("<b>x</b>", k64MiB) + "<!--EndFragment-->");
    std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x10\0\0\0\x10\0\x08\x06\0\0\0\0\0\0\0", 33);
    png += std::string("\x03\xFF\xFF\xF0IDAT", 8) + std::string(0x03FFFFF0 + 4, 'x') + std::string("\0\0\0\0IEND\0\0\0\0", 12);
    Measure("4096 x 4096 PNG, 64 MiB", "PNG", png);
    std::string dib = Le32(124) + Le32(4096) + Le32(4096) + Le32(0x00200001) + Le32(3) + Le32(0x04000000) +
                      std::string(16, '\0') + Le32(0x00FF0000) + Le32(0x0000FF00) + Le32(0x000000FF) + Le32(0xFF000000);
    dib += std::string(124 - dib.size(), '\0') + Repeated(Le32(0x80402010), k64MiB);
    Measure("4096 x 4096 CF_DIBV5 alpha, 64 MiB", "CF_DIBV5", dib);
    std::string records = Repeated(Le32(17) + Le32(12) + Le32(8), k64MiB) + Le32(14) + Le32(20) + std::string(12, '\0');
    std::string emf = Le32(1) + Le32(88) + std::string(32, '\0') + Le32(0x464D4520) + Le32(0x10000) +
                      Le32(static_cast<std::uint32_t>(88 + records.size())) + std::string(36, '\0');
    Measure("64 MiB EMF, 5.6 million records", "image/x-emf", emf + records);
    Measure("64 MiB COMPOUND_TEXT", "COMPOUND_TEXT", Repeated("Gr\xFC\xDF" "e \x1B-L\xBF\xE0\xD8\x1B-A\n", k64MiB));
    Measure("64 MiB binary, unclaimed name", "application/x-qarvel-bench", Repeated(std::string("\x01\x02\x03\0", 4), k64MiB));
    Measure("64 MiB UTF-8, unclaimed name", "application/x-qarvel-bench", Repeated("Gr\xC3\xBC\xC3\x9F" "e\n", k64MiB));
    return 0;
}
