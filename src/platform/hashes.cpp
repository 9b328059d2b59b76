/*
 * Digests byte strings two ways: Sapphire II, run through TSapphire as a 128-bit hash, and SHA-1
 * through QCryptographicHash. Both give fixed-size byte arrays, and DigestToHex turns either into
 * upper-case hex for the Hex variants.
 */
#include "platform/hashes.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

// The Sapphire II stream cipher, run without a key as a hash: every byte of
// the data is enciphered and the output discarded; the digest is what the
// cipher gives for zeros after a fixed run of 255 down to 0.
class TSapphire {
public:
    // The cards start in reverse order, 255 down to 0, with no key mixed in.
    TSapphire()
    {
        for (int i = 0; i < 256; ++i)
            m_cards[i] = static_cast<std::uint8_t>(255 - i);
    }

    // Each call moves rotor and ratchet, swaps five cards and mixes in the previous plain and
    // cipher bytes. The output of every call therefore depends on all the bytes before it.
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
    // Fixed starting indices; together with the reversed cards they make every hash start from the
    // same state.
    std::uint8_t m_rotor = 1;
    std::uint8_t m_ratchet = 3;
    std::uint8_t m_avalanche = 5;
    std::uint8_t m_lastPlain = 7;
    std::uint8_t m_lastCipher = 11;
};

}  // namespace

TSapphire128Digest Sapphire128(std::string_view data)
{
    TSapphire s;
    for (char c : data)
        s.Encrypt(static_cast<std::uint8_t>(c));
    // Runs after the data, so that even empty input leaves the cipher stirred before output is
    // taken.
    for (int i = 255; i >= 0; --i)
        s.Encrypt(static_cast<std::uint8_t>(i));
    TSapphire128Digest d;
    // The 16 digest bytes are the cipher's output for 16 zero inputs in a row.
    for (auto& b : d)
        b = s.Encrypt(0);
    return d;
}

TSha1Digest Sha1(std::string_view data)
{
    const QByteArray hash = QCryptographicHash::hash(QByteArrayView(data.data(), static_cast<qsizetype>(data.size())),
                                                     QCryptographicHash::Sha1);
    TSha1Digest d;
    // Qt's SHA-1 result is 20 bytes, exactly the size of TSha1Digest.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(hash.constData()), d.size(), d.begin());
    return d;
}

std::string DigestToHex(const std::uint8_t* bytes, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high nibble comes first: 0x3A gives "3A".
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
