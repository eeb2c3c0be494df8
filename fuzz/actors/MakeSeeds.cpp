// Writes the seed actor lists of the actors fuzz target into the folder given.
#include "platform/AtomicFile.h"
#include "state/BattlerData.h"
#include "state/LGD_Player.h"
#include "support/data/SeedMain.h"

int main(int argc, char** argv)
{
    return lumina::SeedMain(argc, argv, [](const std::string& dir) {
        using namespace lumina;
        // Same database as the fuzz target, except actor 3 starts with kSword in place of
        // kClaymore.
        TDADIVEZIVTE database;
        test::FillBattlerDatabase(database);
        database.Actors().ByID(3).InitialEquipment = {test::kSword, test::kBuckler, test::kMail, test::kHelm, 0};

        TLcfgPlayer actors;
        // A freshly reset list is saved first as the plain new-game seed.
        actors.ResetAll();
        WriteFileAtomically(dir + "new-game.lsd-actors", actors.SaveToBytes());

        // Actor 1 is changed through name, face, sprite, experience, skill, state, bonus,
        // commands, class and row, so the second seed carries many non-default fields.
        TLcfgPlayerItem& a = actors.ByID(1);
        a.SetName("Renamed");
        a.SetFace("Face", 2);
        a.SetCharSet("Hero", 1, true);
        a.AddExp(50000, false);
        a.LearnSkill(3);
        a.AddState(4);
        a.ChangeParamBonus(2, 40);
        a.ChangeBattleCommands(0, false);
        a.ChangeClass(0, false, 2, 0, false);
        a.Row = 1;
        WriteFileAtomically(dir + "changed.lsd-actors", actors.SaveToBytes());

        // A list holding only actor 9, with class 40, a repeated skill 2, thirty state-turn
        // entries and equipment id 65535.
        TLcfgPlayer stranger;
        TLcfgPlayerItem& s = stranger.Add(9);
        s.ClassId = 40;
        s.Skills = {9, 2, 2};
        s.StateTurns.assign(30, 2);
        s.Equipment = {65535, 7, 0, 0, 1};
        WriteFileAtomically(dir + "unknown-actor.lsd-actors", stranger.SaveToBytes());
    });
}
