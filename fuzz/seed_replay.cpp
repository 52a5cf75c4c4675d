// Runs a fuzz target without libFuzzer, for the compilers that have none:
// every seed as it is, then a fixed number of mutations of each (bytes
// flipped, cut short, repeated or set to edge values), the same on every run.
// The tests run each target this way, so none stops building or breaks on
// its own seeds unseen between runs of scripts/fuzz.sh.
//   <target> [-runs=N] [-max_len=N] <seed file or folder>...
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using TBytes = std::vector<std::uint8_t>;

// The input being run, printed when the target aborts, so a finding can be
// replayed without libFuzzer.
const TBytes* GRunning = nullptr;

extern "C" void PrintRunningInput(int signal)
{
    static const char kDigits[] = "0123456789abcdef";
    static const char kHeader[] = "\nthe input that failed, in hex:\n";
    (void)!write(2, kHeader, sizeof kHeader - 1);
    if (GRunning)
        for (std::uint8_t byte : *GRunning) {
            const char pair[2] = {kDigits[byte >> 4], kDigits[byte & 15]};
            (void)!write(2, pair, 2);
        }
    (void)!write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void Run(const TBytes& bytes)
{
    GRunning = &bytes;
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// xorshift64: the same mutations on every machine and run.
class TMutationSource {
public:
    std::uint64_t Next()
    {
        FState ^= FState << 13;
        FState ^= FState >> 7;
        FState ^= FState << 17;
        return FState;
    }
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t FState = 0x9E3779B97F4A7C15u;
};

void Mutate(TBytes& bytes, TMutationSource& source, std::size_t maxLength)
{
    static constexpr std::uint8_t kEdgeValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    const std::size_t at = source.Below(bytes.size() + 1);
    switch (source.Below(6)) {
    case 0: // one bit flipped
        if (!bytes.empty())
            bytes[std::min(at, bytes.size() - 1)] ^= static_cast<std::uint8_t>(1u << source.Below(8));
        break;
    case 1: // a run of edge values, as counts and lengths go wrong
        for (std::size_t i = at, end = std::min(bytes.size(), at + 1 + source.Below(4)); i < end; ++i)
            bytes[i] = kEdgeValues[source.Below(std::size(kEdgeValues))];
        break;
    case 2: // cut short
        bytes.resize(at);
        break;
    case 3: // a piece repeated
        if (at < bytes.size()) {
            const std::size_t length = 1 + source.Below(std::min<std::size_t>(bytes.size() - at, 64));
            TBytes piece(bytes.begin() + at, bytes.begin() + at + length);
            bytes.insert(bytes.begin() + source.Below(bytes.size() + 1), piece.begin(), piece.end());
        }
        break;
    case 4: // a piece dropped
        if (at < bytes.size())
            bytes.erase(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + 1 + source.Below(16)));
        break;
    default: // a random byte put in
        bytes.insert(bytes.begin() + at, static_cast<std::uint8_t>(source.Next()));
        break;
    }
    if (bytes.size() > maxLength)
        bytes.resize(maxLength);
}

std::vector<std::filesystem::path> SeedFiles(const std::vector<std::string>& places)
{
    std::vector<std::filesystem::path> files;
    for (const auto& place : places) {
        if (std::filesystem::is_directory(place)) {
            for (const auto& item : std::filesystem::directory_iterator(place))
                if (item.is_regular_file())
                    files.push_back(item.path());
        } else {
            files.emplace_back(place);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TBytes ReadSeed(const std::filesystem::path& file, std::size_t maxLength)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the seed " + file.string());
    TBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > maxLength)
        bytes.resize(maxLength);
    return bytes;
}

bool NumberOption(std::string_view argument, std::string_view option, std::size_t& value)
{
    if (argument.substr(0, option.size()) != option)
        return false;
    value = std::stoull(std::string(argument.substr(option.size())));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::size_t runs = 1000;
        std::size_t maxLength = 65536;
        std::vector<std::string> places;
        for (int i = 1; i < argc; ++i)
            if (!NumberOption(argv[i], "-runs=", runs) && !NumberOption(argv[i], "-max_len=", maxLength))
                places.emplace_back(argv[i]);
        const auto files = SeedFiles(places);
        if (files.empty()) {
            std::fprintf(stderr, "no seeds given\n");
            return 2;
        }
        std::signal(SIGABRT, PrintRunningInput);
        std::signal(SIGSEGV, PrintRunningInput);
        TMutationSource source;
        std::size_t executed = 0;
        for (const auto& file : files) {
            const TBytes seed = ReadSeed(file, maxLength);
            Run(seed);
            ++executed;
            TBytes bytes = seed;
            for (std::size_t run = 0; run < runs; ++run, ++executed) {
                // Mutations pile up for a while, then start again from the seed.
                if (run % 16 == 0)
                    bytes = seed;
                Mutate(bytes, source, maxLength);
                Run(bytes);
            }
        }
        std::printf("%zu seeds, %zu runs\n", files.size(), executed);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
