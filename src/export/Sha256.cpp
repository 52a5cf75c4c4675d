/*
 * Hashes a block of memory in one call and returns the digest as hex text. On Windows a shared
 * algorithm handle serves a fresh hash object per call, fed in chunks; elsewhere OpenSSL does it
 * all in one step. A failure of either library is thrown as std::runtime_error, so a returned text
 * is always a complete digest.
 */
#include "export/Sha256.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

namespace {

constexpr std::size_t kDigestBytes = 32;

// Reads exactly kDigestBytes bytes, so the caller's buffer must hold that many; 32 bytes give 64
// digits.
std::string Hex(const unsigned char* digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < kDigestBytes; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
}

#ifdef _WIN32
void Check(NTSTATUS status, const char* step)
{
    if (!BCRYPT_SUCCESS(status))
        throw std::runtime_error(std::string("SHA-256: ") + step + " failed with status " + std::to_string(status));
}

// Owns the provider handle. When opening fails the constructor throws and the destructor does not
// run, so only an opened handle is closed. Copying is off because two owners would close it twice.
class TAlgorithm {
public:
    TAlgorithm() { Check(BCryptOpenAlgorithmProvider(&FHandle, BCRYPT_SHA256_ALGORITHM, nullptr, 0), "opening"); }
    ~TAlgorithm() { BCryptCloseAlgorithmProvider(FHandle, 0); }
    TAlgorithm(const TAlgorithm&) = delete;
    TAlgorithm& operator=(const TAlgorithm&) = delete;
    BCRYPT_ALG_HANDLE Get() const { return FHandle; }

private:
    BCRYPT_ALG_HANDLE FHandle = nullptr;
};

// Owns one running hash under the same rules. The algorithm must stay open while it is in use.
class THash {
public:
    explicit THash(const TAlgorithm& algorithm)
    {
        Check(BCryptCreateHash(algorithm.Get(), &FHandle, nullptr, 0, nullptr, 0, 0), "creating");
    }
    ~THash() { BCryptDestroyHash(FHandle); }
    THash(const THash&) = delete;
    THash& operator=(const THash&) = delete;
    BCRYPT_HASH_HANDLE Get() const { return FHandle; }

private:
    BCRYPT_HASH_HANDLE FHandle = nullptr;
};
#endif

} // namespace

std::string Sha256Hex(const void* data, std::size_t size)
{
    unsigned char digest[kDigestBytes];
    auto bytes = static_cast<const unsigned char*>(data);
#ifdef _WIN32
    // Opened on the first call and shared by later ones; if opening throws, the next call tries
    // again.
    static const TAlgorithm algorithm;
    THash hash(algorithm);
    // BCryptHashData takes at most a ULONG at a time.
    constexpr std::size_t kChunk = 1u << 30;
    // Empty input skips the loop, and finishing then gives the digest of no bytes. 2.5 GiB go in
    // as 1, 1 and 0.5 GiB.
    while (size > 0) {
        ULONG chunk = static_cast<ULONG>(size < kChunk ? size : kChunk);
        Check(BCryptHashData(hash.Get(), const_cast<PUCHAR>(bytes), chunk, 0), "hashing");
        bytes += chunk;
        size -= chunk;
    }
    Check(BCryptFinishHash(hash.Get(), digest, kDigestBytes, 0), "finishing");
#else
    if (!EVP_Digest(bytes, size, digest, nullptr, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256: OpenSSL's digest failed");
#endif
    return Hex(digest);
}
