// Inspects the clipboard's data object through the system's OLE and prints
// one line per row: name, media, aspect, size and the bytes in hex; then
// one line per row with what the decoded view makes of it: title and
// warnings.
#include "decode/DecodedEntry.h"
#include "inspect/FormatInspection.h"

#include <cstdio>
#include <string>

namespace {

struct TPrintingRows : IFormatRows {
    void ClearRows() override {}
    void AppendRow(const TFormatRow& row) override
    {
        void* bytes = nullptr;
        std::int64_t size = 0;
        row.Data->GetContents(bytes, size);
        std::string hex;
        for (std::int64_t i = 0; i < size && i < 4096; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", static_cast<const unsigned char*>(bytes)[i]);
            hex += pair;
        }
        std::printf("%s|%s|%s|%s|%s\n", row.Name.c_str(), row.Tymed.c_str(), row.Aspect.c_str(),
                    row.Size.c_str(), hex.c_str());
        TDecodedEntry decoded =
            DecodeEntry(row.Name, {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(size)});
        std::printf("decoded|%s|%s|%zu\n", row.Name.c_str(), decoded.Title.c_str(), decoded.Warnings.size());
        for (const auto& warning : decoded.Warnings)
            std::printf("warning|%s|%llu|%s\n", row.Name.c_str(), static_cast<unsigned long long>(warning.Offset),
                        warning.Text.c_str());
    }
};

} // namespace

int main()
{
    OleInitialize(nullptr);
    IDataObject* clipboard = nullptr;
    HRESULT hr = OleGetClipboard(&clipboard);
    if (FAILED(hr)) {
        std::printf("OleGetClipboard failed: %08lX\n", static_cast<unsigned long>(hr));
        return 1;
    }
    TPrintingRows rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(clipboard);
    clipboard->Release();
    inspection.clear();
    OleUninitialize();
    return 0;
}
