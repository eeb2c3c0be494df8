// The vocabulary (every term the game shows outside event scripts) and the switch and variable names.
#pragma once

#include "data/Catalog.h"

#include <array>
#include <string>
#include <string_view>

namespace lumina {

const std::string& NoVocabularyTerm();

// A run of N consecutive terms of the vocabulary (a shop or inn style).
template <int N>
class TLcfVocabularyTerms {
public:
    static constexpr int kTermCount = N;
    explicit TLcfVocabularyTerms(const std::string* first) : first_(first) {}

    // Term `offset` (0..N-1) of the set; empty outside that range.
    const std::string& Term(int offset) const { return offset >= 0 && offset < N ? first_[offset] : NoVocabularyTerm(); }

private:
    const std::string* first_;
};

// The eleven terms of one shop style.
class TLcfVocabularyShop : public TLcfVocabularyTerms<11> {
public:
    using TLcfVocabularyTerms::TLcfVocabularyTerms;
    const std::string& Greeting() const { return Term(0); }
    const std::string& GreetingAfterTrade() const { return Term(1); }
    const std::string& BuyCommand() const { return Term(2); }
    const std::string& SellCommand() const { return Term(3); }
    const std::string& LeaveCommand() const { return Term(4); }
    const std::string& BuyWhich() const { return Term(5); }
    const std::string& BuyHowMany() const { return Term(6); }
    const std::string& Bought() const { return Term(7); }
    const std::string& SellWhich() const { return Term(8); }
    const std::string& SellHowMany() const { return Term(9); }
    const std::string& Sold() const { return Term(10); }
};

// The five terms of one inn style.
class TLcfVocabularyInn : public TLcfVocabularyTerms<5> {
public:
    using TLcfVocabularyTerms::TLcfVocabularyTerms;
    const std::string& BeforePrice() const { return Term(0); }
    const std::string& AfterPrice() const { return Term(1); }
    const std::string& Question() const { return Term(2); }
    const std::string& Stay() const { return Term(3); }
    const std::string& Cancel() const { return Term(4); }
};

// Every term is one string chunk, always written; the chunk id is the term's number.
class TLcfVocabulary : public TCatalogBaseItem {
public:
    static constexpr int kMaxTermId = 153;
    static constexpr int kShopFirstTerms[3] = {41, 54, 67};
    static constexpr int kInnFirstTerms[2] = {80, 85};

    TLcfVocabulary();
    const TCatalogLayout& Layout() const override;

    // Whether chunk `id` is a term of the vocabulary.
    static bool IsTerm(int id);
    // Term `id`; empty for a number that is no term.
    const std::string& Term(int id) const;
    // Sets term `id`; std::out_of_range for a number that is no term.
    void SetTerm(int id, std::string_view text);

    // The shop terms of message style 0, 1 or 2, or null for any other style.
    const TLcfVocabularyShop* ShopSet(int style) const;
    // The inn terms of style 0 or 1, or null for any other style.
    const TLcfVocabularyInn* InnSet(int style) const;

private:
    std::array<std::string, kMaxTermId + 1> terms_;  // by chunk id; unused ids stay empty
    std::array<TLcfVocabularyShop, 3> shops_;
    std::array<TLcfVocabularyInn, 2> inns_;
};

// An item that is only a name: chunk 1, omitted when empty.
class TLcfNameItem : public TCatalogItem {
public:
    explicit TLcfNameItem(int32_t id) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;
};

class TLcfSwitchItem : public TLcfNameItem {
public:
    explicit TLcfSwitchItem(int32_t id = 0) : TLcfNameItem(id) {}
};

class TLcfVariableItem : public TLcfNameItem {
public:
    explicit TLcfVariableItem(int32_t id = 0) : TLcfNameItem(id) {}
};

inline constexpr char kInvalidSwitch[] = "Fase invalida.";
inline constexpr char kInvalidVariable[] = "Variabile invalida.";

// The names of the switches; ID = switch number.
class TLcfSwitch : public TCatalogOf<TLcfSwitchItem> {
public:
    TLcfSwitch() : TCatalogOf(kInvalidSwitch) {}
};

// The names of the variables; ID = variable number.
class TLcfVariable : public TCatalogOf<TLcfVariableItem> {
public:
    TLcfVariable() : TCatalogOf(kInvalidVariable) {}
};

// The database's vocabulary and name lists (set by the database object, null when none).
extern TLcfVocabulary* LcfVocabulary;
extern TLcfSwitch* LcfSwitch;
extern TLcfVariable* LcfVariable;

}  // namespace lumina
