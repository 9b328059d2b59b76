// Message digests: Sapphire II used as a 128-bit hash (it names the formula
// history sections of the INI file) and SHA-1, each also as upper-case hex;
// and FNV-1a, a fast hash for tables in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using TSapphire128Digest = std::array<std::uint8_t, 16>;
using TSha1Digest = std::array<std::uint8_t, 20>;

TSapphire128Digest Sapphire128(std::string_view data);
TSha1Digest Sha1(std::string_view data);

// Two upper-case hexadecimal digits per byte, high digit first.
std::string DigestToHex(const std::uint8_t* bytes, std::size_t size);
std::string Sapphire128Hex(std::string_view data);
std::string Sha1Hex(std::string_view data);

// FNV-1a (64 bits) over the bytes of `text`, each passed through `fold` first
// (a letter-case fold gives a hash that ignores case).
template <class Fold>
std::uint64_t Fnv1a(std::string_view text, Fold fold)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(fold(c));
        hash *= 1099511628211ull;
    }
    return hash;
}
inline std::uint64_t Fnv1a(std::string_view text)
{
    return Fnv1a(text, [](char c) { return c; });
}
