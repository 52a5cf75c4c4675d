// SHA-256 from the system's own cryptography: BCrypt on Windows, OpenSSL
// elsewhere.
#pragma once

#include <cstddef>
#include <string>

// The digest of size bytes at data as 64 lower-case hex digits.
std::string Sha256Hex(const void* data, std::size_t size);
