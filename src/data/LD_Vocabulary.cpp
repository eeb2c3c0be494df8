// The vocabulary and the switch and variable names.
#include "data/LD_Vocabulary.h"

#include <stdexcept>
#include <vector>

namespace lumina {

TLcfVocabulary* LcfVocabulary = nullptr;
TLcfSwitch* LcfSwitch = nullptr;
TLcfVariable* LcfVariable = nullptr;

namespace {

// Term getters return this by reference, so it has static lifetime and every caller shares the
// same empty string.
const std::string kNoTerm;

// Ranges of chunk ids that are terms: battle messages, the three shop and two inn sets, item counts
// and currency, commands, status words, equipment slots, the save scene and the end-game window.
constexpr int kTermRanges[][2] = {
    {2, 2},     {4, 39},    {41, 51},   {54, 64},   {67, 77},   {80, 89},   {92, 93},
    {95, 95},   {101, 108}, {110, 110}, {112, 112}, {114, 115}, {117, 140}, {146, 148},
    {151, 153},
};

}  // namespace

const std::string& NoVocabularyTerm() { return kNoTerm; }

// Each style object points into this object's terms_. Shop 0 reads terms 41..51, shop 1 reads
// 54..64, shop 2 reads 67..77, inn 0 reads 80..84 and inn 1 reads 85..89. terms_ is declared
// before shops_ and inns_, so its address is valid here.
TLcfVocabulary::TLcfVocabulary()
    : shops_{TLcfVocabularyShop(&terms_[kShopFirstTerms[0]]), TLcfVocabularyShop(&terms_[kShopFirstTerms[1]]),
             TLcfVocabularyShop(&terms_[kShopFirstTerms[2]])},
      inns_{TLcfVocabularyInn(&terms_[kInnFirstTerms[0]]), TLcfVocabularyInn(&terms_[kInnFirstTerms[1]])}
{
    Clear();
}

bool TLcfVocabulary::IsTerm(int id)
{
    // This is a linear scan of the 15 ranges. For example, 40 falls between {4, 39} and {41, 51}
    // and is no term, while 41 is one.
    for (const auto& range : kTermRanges)
        if (id >= range[0] && id <= range[1]) return true;
    return false;
}

const TCatalogLayout& TLcfVocabulary::Layout() const
{
    // Every term id becomes its own chunk, bound to the same-numbered element of terms_. The
    // chunks follow kTermRanges, so they are in ascending id order.
    static const TCatalogLayout layout = [] {
        std::vector<TCatalogVarData> chunks;
        for (const auto& range : kTermRanges)
            for (int id = range[0]; id <= range[1]; ++id)
                chunks.push_back(Chunk<&TLcfVocabulary::terms_>(id).Element(static_cast<size_t>(id)).SetString(false));
        return TCatalogLayout(std::move(chunks));
    }();
    return layout;
}

const std::string& TLcfVocabulary::Term(int id) const
{
    // A number outside the ranges, for example 40, gives the shared empty string and never reads
    // terms_, even though terms_[40] exists.
    return IsTerm(id) ? terms_[static_cast<size_t>(id)] : NoVocabularyTerm();
}

void TLcfVocabulary::SetTerm(int id, std::string_view text)
{
    // Unlike Term, which quietly gives an empty string, the setter throws on a number that is no
    // term.
    if (!IsTerm(id)) throw std::out_of_range("no vocabulary term with this number");
    terms_[static_cast<size_t>(id)] = text;
}

const TLcfVocabularyShop* TLcfVocabulary::ShopSet(int style) const
{
    return style >= 0 && style < 3 ? &shops_[static_cast<size_t>(style)] : nullptr;
}

const TLcfVocabularyInn* TLcfVocabulary::InnSet(int style) const
{
    return style >= 0 && style < 2 ? &inns_[static_cast<size_t>(style)] : nullptr;
}

const TCatalogLayout& TLcfNameItem::Layout() const
{
    static const TCatalogLayout layout{
        Chunk<&TLcfNameItem::Name>(1).SetString(true),
    };
    return layout;
}

}  // namespace lumina
