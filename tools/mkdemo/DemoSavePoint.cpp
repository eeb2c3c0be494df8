// The demo's save point and the save screen's words.
#include "DemoSavePoint.h"

#include "data/LD_Vocabulary.h"
#include "support/interpreter/ScriptWriter.h"

#include <initializer_list>
#include <utility>

namespace lumina::demo {

void AddSavePoint(TLcfMap& house)
{
    TLcfEventItem& diary = house.MapEvents.Add(house.MapEvents.Count() + 1);
    diary.Name = "Diary";
    diary.X = kDiaryX;
    diary.Y = kDiaryY;
    diary.Pages.Clear();
    TLcfEventPageItem& page = diary.Pages.Add(1);
    page.CharSetName.clear();
    page.Layer = 1;  // the hero's layer: the action key facing the table starts it
    page.Script = test::TScriptWriter().Add(11910).Finish();
}

void AddSaveTerms(TDatabaseBuilder& database)
{
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {128, "Lv"}, {129, "HP"}, {146, "Save in which file?"}, {147, "Load which file?"}, {148, "File"}})
        database.Vocabulary().SetTerm(id, text);
}

}  // namespace lumina::demo
