// Fixture databases and games for tests, benchmarks and fuzz seeds, written through the record
// classes' own writers so that fixtures are made by the same code that reads them.
#pragma once

#include "data/DataBaseObj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumina {

class TDatabaseBuilder {
public:
    // A private database (the globals are left alone) in its reset state.
    TDatabaseBuilder();

    TDADIVEZIVTE& Database() { return *database_; }
    const TDADIVEZIVTE& Database() const { return *database_; }
    TLcfSystem& System() { return database_->System(); }
    TLcfVocabulary& Vocabulary() { return database_->Vocabulary(); }
    TLcfSwitch& Switches() { return database_->Switches(); }
    TLcfVariable& Variables() { return database_->Variables(); }

    // Switches (variables) 1..count named prefix + number.
    TDatabaseBuilder& NameSwitches(int count, std::string_view prefix = "Switch ");
    TDatabaseBuilder& NameVariables(int count, std::string_view prefix = "Variable ");
    // A section written as given after the others (sections the database does not read, or
    // malformed ones).
    TDatabaseBuilder& RawSection(int32_t id, std::vector<uint8_t> body);

    std::vector<uint8_t> Bytes() const;
    // Writes LUMINA.ldb into `dir` (ending in '/'); returns its path.
    std::string WriteTo(const std::string& dir) const;

private:
    std::unique_ptr<TDADIVEZIVTE> database_;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> raw_;
};

// Every record class with values away from its defaults: a system record with party, menu, music,
// sounds, transitions and a battle-test party, a full vocabulary, switch and variable names, and
// every list filled (actors, classes, skills, items, enemies, troops with battle pages, terrains,
// attributes, states, battle animations, common events with scripts, battler animation sets and the
// battle settings).
TDatabaseBuilder SampleDatabase();

// Fills the record lists of `b` (everything but the system record, vocabulary and names).
void FillEveryList(TDatabaseBuilder& b);

// A database whose common events are `count` events of `lines` script lines each.
TDatabaseBuilder CommonEventDatabase(int count, int lines);

// Thousands of records per list (switch and variable names, battle-test party) and a full
// vocabulary: the database of a large game.
TDatabaseBuilder LargeDatabase(int recordsPerList);

// The data files of a game: the builder's LUMINA.ldb, a map tree with one map whose start position
// it is, and that map's file.
void WriteGameData(const std::string& dir, const TDatabaseBuilder& database);

// A game folder that starts without a run-time package: LUMINA.ini with FullPackageFlag=1 and the
// data files of WriteGameData.
void WriteMinimalGame(const std::string& dir, const TDatabaseBuilder& database);

}  // namespace lumina
