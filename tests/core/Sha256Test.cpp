// SHA-256 from the system against the published test vectors.
#include "export/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TVector {
    std::string message;
    // Lower-case hex, compared as text, so upper-case output would fail.
    std::string digest;
};

class Sha256Of : public testing::TestWithParam<TVector> {};

TEST_P(Sha256Of, IsThePublishedDigest)
{
    const std::string& message = GetParam().message;
    EXPECT_EQ(Sha256Hex(message.data(), message.size()), GetParam().digest);
}

// The lengths matter: no bytes, 3, 56 and a million. At 56 bytes the padding byte and 8-byte
// length no longer fit the 64-byte block (56 + 1 + 8 = 65), so a second block is needed.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256Of,
    testing::Values(TVector{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                    TVector{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                    TVector{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
                    TVector{std::string(1000000, 'a'),
                            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}));

// Unlike the empty string above, whose data() is not null, this passes a null address.
TEST(Sha256, NoBytesAtNoAddress)
{
    EXPECT_EQ(Sha256Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
