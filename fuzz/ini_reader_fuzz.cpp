// Feeds arbitrary bytes to the INI reader. Besides crashes and sanitizer
// findings it checks that what the store writes reads back to the same store,
// so a rewrite never drifts from one run to the next.
#include "bc/BcIniFile.h"
#include "bc/BcIniFileIo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One file held in memory.
class TMemoryFileIo : public IBcFileIo {
public:
    explicit TMemoryFileIo(std::string content) : FContent(std::move(content)) {}

    bool ReadAll(const std::string&, std::string& content) override
    {
        content = FContent;
        return true;
    }
    std::string ResolveLinks(const std::string& fileName) override { return fileName; }
    bool IsReadOnly(const std::string&) override { return false; }
    std::string CreateBeside(const std::string& fileName) override { return fileName + ".tmp"; }
    void WriteAll(const std::string&, std::string_view content) override { FWritten = content; }
    void Replace(const std::string&, const std::string&) override { FContent = FWritten; }
    void Remove(const std::string&) noexcept override {}
    bool WriteIntoSpecial(const std::string&, std::string_view) override { return false; }

    const std::string& Content() const { return FContent; }

private:
    std::string FContent;
    std::string FWritten;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMemoryFileIo file(std::string(reinterpret_cast<const char*>(data), size));
    TMemIniFile ini("settings.ini", file);
    std::int32_t left = ini.ReadInteger("MainWindow", "Left", -1);
    ini.WriteInteger("MainWindow", "Left", left + (left < 1000));
    ini.WriteInteger("MainWindow", "State", ini.ReadInteger("MainWindow", "State", 0));
    ini.UpdateFile();

    TMemoryFileIo again(file.Content());
    TMemIniFile reread("settings.ini", again);
    if (reread.Content() != file.Content() || reread.ReadInteger("MainWindow", "Left", -1) != left + (left < 1000))
        std::abort();
    return 0;
}
