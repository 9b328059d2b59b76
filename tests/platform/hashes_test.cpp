#include <gtest/gtest.h>

#include "platform/hashes.h"

#include <string>

TEST(Hashes, Sha1MatchesPublishedVectors)
{
    struct Case {
        std::string data;
        const char* hex;
    } const cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        // 56 bytes: the length no longer fits in the first padded block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha1Hex(c.data), c.hex) << c.data.size() << " bytes";
}

// No published vectors exist for Sapphire-128 as a hash; these pin the
// digests so that history sections keep their names from build to build.
TEST(Hashes, Sapphire128IsStableUpperCaseHex)
{
    struct Case {
        std::string data;
        const char* hex;
    } const cases[] = {
        {"", "C1E0DF6CE706A32FB7B25B7AC55F436A"},
        {"abc", "4ACF17D911781571F053CE82E2F70CCE"},
        {"hit_power;k_ap;cost", "F83BA686AA3C944B5981931D944FC634"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sapphire128Hex(c.data), c.hex) << c.data;
}

TEST(Hashes, Sapphire128SeesEveryByte)
{
    const std::string base(300, 'x');
    const std::string digest = Sapphire128Hex(base);
    for (size_t pos : {size_t(0), size_t(150), size_t(299)}) {
        std::string changed = base;
        changed[pos] = 'y';
        EXPECT_NE(Sapphire128Hex(changed), digest) << pos;
    }
    EXPECT_NE(Sapphire128Hex(std::string("a\0", 2)), Sapphire128Hex("a"));
    EXPECT_NE(Sapphire128Hex("\xC0\xE1"), Sapphire128Hex("\xE0\xC1"));
}
