// The name registry and the modules' text tables with and without a translator.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "support/RegNameG.h"
#include "support/Regname.h"

namespace {

// An exact match returns its existing index, and a new name gets the next index; the comparison is
// case sensitive.
TEST(NameRegistryTest, NamesAreNumberedInOrderAndComparedWithCase)
{
    NameRegistry reg;
    EXPECT_EQ(reg.RegisterName("Maker"), 0);
    EXPECT_EQ(reg.RegisterName("Other"), 1);
    EXPECT_EQ(reg.RegisterName("Maker"), 0);
    EXPECT_EQ(reg.RegisterName("MAKER"), 2);  // differs only in case: a new entry
    EXPECT_EQ(reg.Count(), 3);

    EXPECT_EQ(reg.IndexOfName("Other"), 1);
    EXPECT_EQ(reg.IndexOfName("other"), -1);
    // An empty name is never found, and GetName returns "" for an index out of range.
    EXPECT_EQ(reg.IndexOfName(""), -1);

    EXPECT_EQ(reg.GetName(0), "Maker");
    EXPECT_EQ(reg.GetName(2), "MAKER");
    EXPECT_EQ(reg.GetName(-1), "");
    EXPECT_EQ(reg.GetName(reg.Count()), "");
}

TEST(NameRegistryTest, StartsEmptyWithoutTranslator)
{
    NameRegistry reg;
    EXPECT_EQ(reg.Count(), 0);
    EXPECT_EQ(reg.GetName(0), "");
    // The Translator starts as null both here and in the global registry.
    EXPECT_EQ(reg.Translator, nullptr);
    // The process-wide registry has none either.
    EXPECT_EQ(GlobalNameRegistry().Translator, nullptr);
}

// Id 1 appears twice, so the lookup is seen to take the first record.
constexpr std::array<TLangTextRecord, 3> kTable{{
    {1, "one"},
    {5, "five"},
    {1, "one again"},
}};

TEST(GetLangTextTest, TakesTheFirstRecordWithTheIdOrLeavesTheText)
{
    // Ids with no record (2, 0, -1) leave the text as it was passed in.
    const std::pair<int, std::string> cases[] = {{1, "one"}, {5, "five"}, {2, "as passed"},
                                                 {0, "as passed"}, {-1, "as passed"}};
    for (const auto& [id, expected] : cases) {
        std::string text = "as passed";
        GetLangText("unit", id, kTable, text);
        EXPECT_EQ(text, expected) << id;
    }
}

// Records what it is offered; translates only what its map holds.
class RecordingTranslator : public TLangTranslator {
public:
    void RegisterText(int id, const std::string& unitName, const std::string& text) override
    {
        // Records each offer in the order RegisterLangTexts makes it.
        Registered.emplace_back(id, unitName, text);
    }
    std::string Translate(const std::string& unitName, int id,
                          const std::string& defaultText) override
    {
        Defaults.push_back(defaultText);
        auto it = Answers.find({unitName, id});
        // An empty answer means no translation, and GetLangText then falls back to the table's
        // text.
        return it == Answers.end() ? std::string() : it->second;
    }

    std::vector<std::tuple<int, std::string, std::string>> Registered;
    std::vector<std::string> Defaults;
    std::map<std::pair<std::string, int>, std::string> Answers;
};

// Installs a translator in the process-wide registry for one test.
class TranslatorTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so TearDown resets Translator to null and later
    // tests see no translator.
    void SetUp() override { GlobalNameRegistry().Translator = &m_translator; }
    void TearDown() override { GlobalNameRegistry().Translator = nullptr; }
    RecordingTranslator m_translator;
};

TEST_F(TranslatorTest, RegisterLangTextsOffersEveryRecordWithTheModuleName)
{
    RegisterLangTexts("unit", kTable);
    using R = std::tuple<int, std::string, std::string>;
    // Every record is offered in table order, including the second record with id 1.
    EXPECT_EQ(m_translator.Registered,
              (std::vector<R>{{1, "unit", "one"}, {5, "unit", "five"}, {1, "unit", "one again"}}));
}

TEST_F(TranslatorTest, NonEmptyTranslationReplacesTheText)
{
    m_translator.Answers[{"unit", 5}] = "fuenf";
    m_translator.Answers[{"unit", 7}] = "sieben";
    // The same id under another module name must not match "unit".
    m_translator.Answers[{"other", 1}] = "wrong module";

    // Id 7 has no record, but the translator's answer is still used, with the passed text as its
    // default.
    const std::pair<int, std::string> cases[] = {{5, "fuenf"}, {7, "sieben"}, {1, "one"},
                                                 {2, "as passed"}};
    for (const auto& [id, expected] : cases) {
        std::string text = "as passed";
        GetLangText("unit", id, kTable, text);
        EXPECT_EQ(text, expected) << id;
    }
    // The translator is asked with the table's text as its default.
    EXPECT_EQ(m_translator.Defaults,
              (std::vector<std::string>{"five", "as passed", "one", "as passed"}));
}

}  // namespace
