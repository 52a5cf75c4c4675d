// Reads the version block of an executable: the strings of its first listed
// translation, with the fixed file information as the file version's fallback.
#pragma once

#include <string>
#include <vector>

class TVersionInfo {
public:
    // All values stay empty when the file has no readable version block.
    explicit TVersionInfo(const std::wstring& fileName);

    std::string ProductName() const { return StringValue(L"ProductName"); }
    std::string LegalCopyright() const { return StringValue(L"LegalCopyright"); }
    std::string FileVersion() const;

private:
    std::string StringValue(const wchar_t* name) const;

    std::vector<unsigned char> FBlock;
    std::wstring FTranslation; // eight hex digits, language first
};
