// Message digests: Sapphire II used as a 128-bit hash (it names the formula
// history sections of the INI file) and SHA-1, each also as upper-case hex.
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
