// Interpreter commands that talk to the player and change the party's belongings: messages, message
// options and face, choices, number input, timers, gold, items, party members and the inn.
#include "interpreter/LGD_Scripter.h"

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Vocabulary.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "windows/GameWindows.h"

#include <stdexcept>
#include <string>

namespace lumina {

namespace {

constexpr int32_t kMessageLine = 20110;
constexpr int32_t kChoicesCode = 10140;
constexpr int32_t kChoiceCase = 20140;
constexpr int32_t kNumberInputCode = 10150;
// Choices 0 to 3 are lines of the window; a case with a larger value answers a cancel.
constexpr int32_t kLastChoice = 3;
constexpr int kCurrencyTerm = 95;

// A value given directly (a = 0) or by the variable it names (a = 1); any other a gives 0.
int32_t ValueSource(int32_t a, int32_t b)
{
    if (a == 0) return b;
    if (a == 1) return GameSystem->GetVariable(b);
    return 0;
}

TLcfgPartyInfo& Party()
{
    if (!PartyInfo) throw std::logic_error("Interpreter: the party is used before a game exists");
    return *PartyInfo;
}

// The number of case lines of a choice list at `indent` that follow line `from`: lines of other indents
// are passed over; the first line of that indent with another code, or the script's end, stops it.
int CountChoiceCases(const TLcfEventScriptList& script, int from, int32_t indent)
{
    int count = 0;
    for (int i = from; i < script.Count(); ++i) {
        const TLcfEventScriptLine line = script.Line(i);
        if (line.Indent() != indent) continue;
        if (line.Code() != kChoiceCase) break;
        ++count;
    }
    return count;
}

TScriptCommand CommandAt(const TLcfEventScriptList& script, int index)
{
    const TLcfEventScriptLine line = script.Line(index);
    return {line.Code(), line.Indent(), line.Text(), line.Args(), index};
}

}  // namespace

TLcfMessageWindow& TLcfgBaseScripter::EventWindow()
{
    TLcfMessageWindow* window = world_.EventMessageWindow();
    if (!window) throw std::logic_error("Interpreter: a message is shown without a message window");
    return *window;
}

void TLcfgBaseScripter::OpenForInput(TLcfMessageWindow& window)
{
    if (window.IsShowing() && window.Closing == 0) return;
    GameSystem->FaceInMessage = true;
    window.OpenMessage();
}

void TLcfgBaseScripter::SetUpChoices(TLcfMessageWindow& window, const TScriptCommand& c)
{
    window.CancelValue = c.Arg(0);
    const TLcfEventScriptList& script = Script();
    for (int i = c.LineNumber + 1; i < script.Count(); ++i) {
        const TLcfEventScriptLine line = script.Line(i);
        if (line.Indent() != c.Indent) continue;
        if (line.Code() != kChoiceCase || line.Arg(0) > kLastChoice) break;
        window.AddChoice(line.Text());
    }
    WaitingForMessage = true;
    window.ResultByte = ResultSlot(c.Indent);
}

void TLcfgBaseScripter::SetUpNumber(TLcfMessageWindow& window, const TScriptCommand& c)
{
    window.NumberDigits = c.Arg(0);
    window.NumberVariable = c.Arg(1);
    WaitingForMessage = true;
}

void TLcfgBaseScripter::MergeFollowingInput(TLcfMessageWindow& window)
{
    TLcfgScriptData& frame = TopFrame();
    const TLcfEventScriptList& script = frame.Script;
    if (frame.LineIndex >= script.Count()) return;
    const TScriptCommand next = CommandAt(script, frame.LineIndex);
    if (next.Code == kChoicesCode) {
        const int cases = CountChoiceCases(script, next.LineNumber + 1, next.Indent);
        const int lines = cases - (next.Arg(0) == 5 ? 1 : 0);
        if (lines + window.LineCount() > TLcfMessageWindow::kMaxLines) return;
        ++frame.LineIndex;
        SetUpChoices(window, next);
    } else if (next.Code == kNumberInputCode && window.LineCount() < TLcfMessageWindow::kMaxLines) {
        ++frame.LineIndex;
        SetUpNumber(window, next);
    }
}

void TLcfgBaseScripter::CmdMessage(const TScriptCommand& c)
{
    TLcfMessageWindow& window = EventWindow();
    GameSystem->FaceInMessage = true;
    window.OpenMessage();
    window.AddLine(c.Text);
    // The continuation lines are read here and passed over.
    TLcfgScriptData& frame = TopFrame();
    while (frame.LineIndex < frame.Script.Count()) {
        const TLcfEventScriptLine line = frame.Script.Line(frame.LineIndex);
        if (line.Code() != kMessageLine) break;
        window.AddLine(line.Text());
        ++frame.LineIndex;
    }
    WaitingForMessage = true;
    MergeFollowingInput(window);
}

void TLcfgBaseScripter::CmdMessageOptions(const TScriptCommand& c)
{
    GameSystem->MessageTransparent = c.Arg(0);
    GameSystem->MessagePosition = c.Arg(1);
    GameSystem->MessageAutoPosition = c.Arg(2) != 0;
    GameSystem->MessageEventsMove = c.Arg(3) != 0;
}

void TLcfgBaseScripter::CmdMessageFace(const TScriptCommand& c)
{
    GameSystem->FaceName = std::string(c.Text);
    GameSystem->FaceIndex = c.Arg(0);
    GameSystem->FaceRight = c.Arg(1);
    GameSystem->FaceFlipped = c.Arg(2) != 0;
    GameSystem->RefreshFace();
}

void TLcfgBaseScripter::CmdChoices(const TScriptCommand& c)
{
    TLcfMessageWindow& window = EventWindow();
    OpenForInput(window);
    SetUpChoices(window, c);
}

void TLcfgBaseScripter::CmdNumberInput(const TScriptCommand& c)
{
    TLcfMessageWindow& window = EventWindow();
    OpenForInput(window);
    SetUpNumber(window, c);
}

void TLcfgBaseScripter::CmdTimer(const TScriptCommand& c)
{
    TLcfgPartyInfo& party = Party();
    const int which = c.Arg(5) == 0 ? 0 : 1;
    switch (c.Arg(0)) {
    case 0: party.SetTimer(which, ValueSource(c.Arg(1), c.Arg(2))); break;
    case 1: party.StartTimer(which, c.Arg(3) != 0, c.Arg(4) != 0); break;
    case 2: party.StopTimer(which); break;
    default: break;
    }
    world_.RefreshAll();
}

void TLcfgBaseScripter::CmdGold(const TScriptCommand& c)
{
    // GainGold and LoseGold keep the gold within 0..9,999,999 whatever the sign of the amount.
    const int32_t amount = ValueSource(c.Arg(1), c.Arg(2));
    if (c.Arg(0) == 0)
        Party().GainGold(amount);
    else if (c.Arg(0) == 1)
        Party().LoseGold(amount);
}

void TLcfgBaseScripter::CmdItems(const TScriptCommand& c)
{
    const int32_t item = ValueSource(c.Arg(1), c.Arg(2));
    const int32_t count = ValueSource(c.Arg(3), c.Arg(4));
    if (!LcfItem) throw std::logic_error("Interpreter: items are changed without the item list");
    LcfItem->ByID(item);  // strict: an item that does not exist raises the list's message
    if (c.Arg(0) == 0)
        Party().GainItem(item, count);
    else if (c.Arg(0) == 1)
        Party().LoseItem(item, count);
    world_.RefreshAll();
}

void TLcfgBaseScripter::CmdParty(const TScriptCommand& c)
{
    const int32_t actor = ValueSource(c.Arg(1), c.Arg(2));
    if (!GamePlayer) throw std::logic_error("Interpreter: the party is changed without the actor list");
    GamePlayer->ByID(actor);  // strict: an actor that does not exist raises the list's message
    const bool inBattle = GameSystem->Scene == kSceneBattle;
    const bool add = c.Arg(0) == 0;
    if (!add && c.Arg(0) != 1) return;
    if (inBattle) world_.BattlePartyChanging();
    if (add)
        Party().AddMember(actor);
    else
        Party().RemoveMember(actor);
    world_.RefreshHeroGraphic();
    world_.RefreshAll();
    if (GameSystem->Scene == kSceneField) world_.CheckGameOver();
    if (inBattle) world_.BattlePartyChanged(add);
}

void TLcfgBaseScripter::CmdInn(const TScriptCommand& c)
{
    TLcfMessageWindow& window = EventWindow();
    // A price below 0 is taken as a free stay, so that staying can never add gold.
    const int32_t price = c.Arg(1) > 0 ? c.Arg(1) : 0;
    if (price == 0) {
        // No question: the next step rests at once and the stay's case runs.
        window.InnPending = true;
        window.InnPrice = 0;
        window.InnAnswer = 0;
        window.ResultByte = ResultSlot(c.Indent);
        window.ResultByte(0);
        return;
    }
    GameSystem->FaceInMessage = true;
    window.OpenMessage();
    const TLcfVocabulary* vocabulary = Database ? &Database->Vocabulary() : nullptr;
    const TLcfVocabularyInn* terms = vocabulary ? vocabulary->InnSet(c.Arg(0)) : nullptr;
    auto term = [terms](int offset) -> const std::string& {
        return terms ? terms->Term(offset) : NoVocabularyTerm();
    };
    const std::string currency = vocabulary ? vocabulary->Term(kCurrencyTerm) : std::string();
    window.AddLine("\\$" + term(0) + '\x01' + std::to_string(price) + currency + term(1));
    if (!term(2).empty()) window.AddLine(term(2));
    window.AddChoice((Party().Gold < price ? "\\C[3]" : "\\C[0]") + term(3));
    window.AddChoice("\\C[0]" + term(4));
    window.CancelValue = 2;
    window.InnPending = true;
    window.InnPrice = price;
    WaitingForMessage = true;
    window.ResultByte = ResultSlot(c.Indent);
}

bool SettleInnStay(TLcfMessageWindow& window)
{
    window.InnPending = false;
    const bool stay = window.InnAnswer == 0;
    window.InnAnswer = -1;
    if (stay && PartyInfo) PartyInfo->LoseGold(window.InnPrice);
    return stay;
}

}  // namespace lumina
