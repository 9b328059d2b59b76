#include "platform/hashes.h"

namespace {

// The Sapphire II stream cipher, run without a key as a hash: every byte of
// the data is enciphered and the output discarded; the digest is what the
// cipher gives for zeros after a fixed run of 255 down to 0.
class TSapphire {
public:
    TSapphire()
    {
        for (int i = 0; i < 256; ++i)
            m_cards[i] = static_cast<std::uint8_t>(255 - i);
    }

    std::uint8_t Encrypt(std::uint8_t b)
    {
        m_ratchet = static_cast<std::uint8_t>(m_ratchet + m_cards[m_rotor++]);
        std::uint8_t swap = m_cards[m_lastCipher];
        m_cards[m_lastCipher] = m_cards[m_ratchet];
        m_cards[m_ratchet] = m_cards[m_lastPlain];
        m_cards[m_lastPlain] = m_cards[m_rotor];
        m_cards[m_rotor] = swap;
        m_avalanche = static_cast<std::uint8_t>(m_avalanche + m_cards[swap]);
        m_lastCipher = b ^ m_cards[(m_cards[m_ratchet] + m_cards[m_rotor]) & 0xFF] ^
                       m_cards[m_cards[(m_cards[m_lastPlain] + m_cards[m_lastCipher] + m_cards[m_avalanche]) & 0xFF]];
        m_lastPlain = b;
        return m_lastCipher;
    }

private:
    std::uint8_t m_cards[256];
    std::uint8_t m_rotor = 1;
    std::uint8_t m_ratchet = 3;
    std::uint8_t m_avalanche = 5;
    std::uint8_t m_lastPlain = 7;
    std::uint8_t m_lastCipher = 11;
};

std::uint32_t Rol(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void Sha1Block(std::uint32_t h[5], const std::uint8_t* p)
{
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(p[4 * i]) << 24 | std::uint32_t(p[4 * i + 1]) << 16 | std::uint32_t(p[4 * i + 2]) << 8 |
               std::uint32_t(p[4 * i + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        std::uint32_t t = Rol(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rol(b, 30);
        b = a;
        a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

}  // namespace

TSapphire128Digest Sapphire128(std::string_view data)
{
    TSapphire s;
    for (char c : data)
        s.Encrypt(static_cast<std::uint8_t>(c));
    for (int i = 255; i >= 0; --i)
        s.Encrypt(static_cast<std::uint8_t>(i));
    TSapphire128Digest d;
    for (auto& b : d)
        b = s.Encrypt(0);
    return d;
}

TSha1Digest Sha1(std::string_view data)
{
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    size_t n = data.size();
    size_t full = n / 64 * 64;
    for (size_t i = 0; i < full; i += 64)
        Sha1Block(h, p + i);
    std::uint8_t tail[128] = {};
    size_t rest = n - full;
    for (size_t i = 0; i < rest; ++i)
        tail[i] = p[full + i];
    tail[rest] = 0x80;
    size_t tailLen = rest < 56 ? 64 : 128;
    std::uint64_t bits = std::uint64_t(n) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailLen - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (size_t i = 0; i < tailLen; i += 64)
        Sha1Block(h, tail + i);
    TSha1Digest d;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            d[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
    return d;
}

std::string DigestToHex(const std::uint8_t* bytes, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

std::string Sapphire128Hex(std::string_view data)
{
    auto d = Sapphire128(data);
    return DigestToHex(d.data(), d.size());
}

std::string Sha1Hex(std::string_view data)
{
    auto d = Sha1(data);
    return DigestToHex(d.data(), d.size());
}
