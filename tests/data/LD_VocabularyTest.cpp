// Tests of the vocabulary and the switch and variable names.
#include "data/ChunkBytes.h"
#include "data/LD_Vocabulary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

TEST(LcfVocabulary, EveryTermIsWrittenEvenWhenEmpty)
{
    TLcfVocabulary vocabulary;
    const std::vector<uint8_t> bytes = vocabulary.SaveToBytes();
    const std::vector<int32_t> ids = ChunkIds(bytes);
    // There are 125 chunks, one per term, and every ID is a term, so gap IDs are never written.
    EXPECT_EQ(ids.size(), 125u);
    for (int32_t id : ids) EXPECT_TRUE(TLcfVocabulary::IsTerm(id)) << id;
    // Each empty term is its id and a zero length.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), Hex("02 00 04 00"));
    EXPECT_EQ(bytes.size(), 2 * 125 + 19 + 1u);  // the 19 ids from 128 on take two bytes
}

TEST(LcfVocabulary, GapIdsAreNoTermsAndAreSkipped)
{
    TLcfVocabulary vocabulary;
    // Chunks 52, 53, 65, 66, 78, 79 and 3 each carry a letter but are gap IDs, so they are
    // skipped; only chunk 54's H is stored.
    LoadBytes(vocabulary, Hex("34 01 41  35 01 42  41 01 43  42 01 44  4E 01 45  4F 01 46  03 01 47  36 01 48  00"));
    for (int id : {52, 53, 65, 66, 78, 79, 3, 0, -1, 154}) {
        EXPECT_FALSE(TLcfVocabulary::IsTerm(id)) << id;
        EXPECT_EQ(vocabulary.Term(id), "") << id;
    }
    EXPECT_EQ(vocabulary.Term(54), "H");
    // Setting a gap ID raises out_of_range instead of being ignored.
    EXPECT_THROW(vocabulary.SetTerm(52, "x"), std::out_of_range);
}

TEST(LcfVocabulary, ShopAndInnSetsByStyle)
{
    TLcfVocabulary vocabulary;
    // Every term holds its own ID as text, so each accessor's result shows which ID it reads.
    for (int id = 1; id <= TLcfVocabulary::kMaxTermId; ++id)
        if (TLcfVocabulary::IsTerm(id)) vocabulary.SetTerm(id, std::to_string(id));
    struct TCase {
        int Style;
        int First;
    };
    // Shop sets start 13 IDs apart, at 41, 54 and 67: eleven terms each, with the greeting first
    // and sold at offset 10, followed by two gap IDs before the next set.
    for (const TCase c : {TCase{0, 41}, TCase{1, 54}, TCase{2, 67}}) {
        const TLcfVocabularyShop* shop = vocabulary.ShopSet(c.Style);
        ASSERT_NE(shop, nullptr);
        for (int k = 0; k < TLcfVocabularyShop::kTermCount; ++k) EXPECT_EQ(shop->Term(k), std::to_string(c.First + k));
        EXPECT_EQ(shop->Greeting(), std::to_string(c.First));
        EXPECT_EQ(shop->Sold(), std::to_string(c.First + 10));
        // Indexes outside the eleven terms answer an empty string.
        EXPECT_EQ(shop->Term(11), "");
        EXPECT_EQ(shop->Term(-1), "");
    }
    // Inn sets start at 80 and 85, with five terms each.
    for (const TCase c : {TCase{0, 80}, TCase{1, 85}}) {
        const TLcfVocabularyInn* inn = vocabulary.InnSet(c.Style);
        ASSERT_NE(inn, nullptr);
        EXPECT_EQ(inn->BeforePrice(), std::to_string(c.First));
        EXPECT_EQ(inn->Cancel(), std::to_string(c.First + 4));
        EXPECT_EQ(inn->Term(5), "");
    }
    // Styles past the last set, whether negative or large, give null instead of raising.
    for (int style : {-1, 3, 255}) EXPECT_EQ(vocabulary.ShopSet(style), nullptr);
    for (int style : {-1, 2}) EXPECT_EQ(vocabulary.InnSet(style), nullptr);

    // The sets follow the record as it is read.
    LoadBytes(vocabulary, Hex("36 03 42 75 79  00"));
    // Chunk 54 of length 3 holds Buy, and the load resets the other terms, so style 0's first term
    // is now empty.
    EXPECT_EQ(vocabulary.ShopSet(1)->Term(0), "Buy");
    EXPECT_EQ(vocabulary.ShopSet(0)->Term(0), "");
}

TEST(LcfNames, StrictLookupsRaiseTheirMessages)
{
    TLcfSwitch switches;
    TLcfVariable variables;
    // After SetCount(3), IDs run from 1 to the count and indexes from 0 to the count minus one.
    switches.SetCount(3);
    variables.SetCount(2);
    switches.ByID(3).Name = "Gate";
    EXPECT_EQ(switches.ByID(3).Name, "Gate");
    struct TCase {
        std::function<void()> Lookup;
        const char* Message;
    };
    // Each lookup goes one past an end, to ID 0 or to index -1, and each list raises its own
    // message.
    const TCase cases[] = {
        {[&] { switches.ByID(4); }, "Fase invalida."},
        {[&] { switches.ByID(0); }, "Fase invalida."},
        {[&] { switches.ByIndex(3); }, "Fase invalida."},
        {[&] { variables.ByID(3); }, "Variabile invalida."},
        {[&] { variables.ByIndex(-1); }, "Variabile invalida."},
    };
    for (const TCase& c : cases) {
        try {
            c.Lookup();
            ADD_FAILURE() << "found";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}

TEST(LcfNames, NamesRoundTripAndEmptyNamesAreOmitted)
{
    TLcfSwitch switches;
    switches.SetCount(2);
    switches.ByID(2).Name = "On";
    // The leading 02 is the number of entries. Entry 1 has only its closing 00 because its empty
    // name is left out, and entry 2 writes chunk 1 with length 2 for On.
    EXPECT_EQ(switches.SaveToBytes(), Hex("02  01 00  02 01 02 4F 6E 00"));
    // Reading these bytes back and saving again gives the same bytes.
    EXPECT_EQ(RoundTrip(switches), switches.SaveToBytes());
}

}  // namespace
}  // namespace lumina
