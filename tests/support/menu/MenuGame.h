// A game for the main menu: three actors in the party, a sword and an axe, medicine of several kinds, a
// book, a seed and skills, every menu command and the terms the menu shows.
#pragma once

#include "support/data/DatabaseBuilder.h"

#include <cstdint>
#include <string>

namespace lumina::test {

// Actors: Alma (level 1, 100 HP, 30 SP, attack 15 + a sword, defence, spirit, agility 10), Bruno and Cora
// (Cora is at her highest level: "MASTER").
enum : int32_t { kAlma = 1, kBruno = 2, kCora = 3 };

// Items.
enum : int32_t {
    kPotion = 1,    // medicine, 60 HP, one member
    kSword = 2,     // weapon, attack 5 (Alma starts with it)
    kAxe = 3,       // weapon, attack 12, agility -3
    kTonic = 4,     // medicine, 50 % HP, every member
    kPhoenix = 5,   // medicine, knocked-out members only: cures state 1, 50 HP
    kBook = 6,      // teaches skill kHeal
    kSeed = 7,      // seed, all six amounts 0
    kHealScroll = 8,  // a skill item: kFocus
    kLever = 9,     // switch item: switch 3
    kCursedAxe = 10,  // weapon that cannot be taken off
    kCharm = 11,    // accessory that halves skill costs
};

// Skills.
enum : int32_t {
    kHeal = 1,    // one ally, HP, cost 5
    kRally = 2,   // all allies, HP, cost 10 % of MaxSP
    kBane = 3,    // one ally, inflicts state 2, cost 0
    kFocus = 4,   // the user, HP, cost 0
    kExit = 5,    // escape, cost 4
    kWarp = 6,    // teleport, cost 7
};

// The terms the menu shows.
inline constexpr char kItemTerm[] = "Items";
inline constexpr char kEndTerm[] = "End";

// The database: the title game's with the menu's records; every menu command 1..8 in order.
TDatabaseBuilder MenuDatabase();

// The title game (system graphic, title, sounds) written with MenuDatabase(), and the face set "Faces"
// with one face for each actor.
void WriteMenuGame(const std::string& dir);

}  // namespace lumina::test
