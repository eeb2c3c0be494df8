// The message window and pool: line expansion, typing frame by frame with its escapes, choices, number
// input, page filling from the pool, placement, and reference pictures.
#include "windows/GameWindows.h"

#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/Json.h"
#include "platform/Process.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "support/golden/Golden.h"
#include "support/system/SystemGraphicBuilder.h"
#include "windows/WindowWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumina {
namespace {

// Tests the message window and the message pool against a fixture that points the global player at
// two named actors, saves the global process values and swaps in fresh ones, and zeroes twenty
// variables. Helpers drive the window one frame at a time through the input state: Open marks the
// window to stay open and opens it, the test adds lines or choices, and Frame or TypeToEnd run
// Update until typing finishes. The tests then read the window's public fields, catch the errors
// it throws, dump its state as JSON, or draw it and compare with reference pictures. The pool
// hands its entries to the window page by page through MoveInto.
constexpr TInputSet kDecision = InputBit(ibDecision), kCancel = InputBit(ibCancel);
constexpr TInputSet kUp = InputBit(ibUp), kDown = InputBit(ibDown), kRight = InputBit(ibRight);

class Messages : public ::testing::Test, protected TWindowWorld {
protected:
    Messages()
    {
        GamePlayer = &actors;
        // The process values are global, so they are saved here and restored in the destructor,
        // letting the test-play test change them without affecting the tests that follow.
        savedProcess = Process();
        Process() = TProcessValues{};
        // Automatic position is off so that the chosen position is used as set, except in the test
        // that turns it on.
        system.MessageAutoPosition = false;
        // Twenty variables cover every index the tests read or write, the highest being 12.
        system.Variables.assign(20, 0);
        // Actors 1 and 2 carry the names that the \N expansion cases expect.
        actors.Add(1).SetName("Alex");
        actors.Add(2).SetName("Brianna");
    }
    ~Messages() override
    {
        GamePlayer = nullptr;
        Process() = savedProcess;
    }

    // An event message in the field scene, already open (no opening animation).
    void Open()
    {
        // KeepOpen is set before OpenMessage; the automatic-position test shows that a window kept
        // open skips the opening animation on its next OpenMessage.
        window.KeepOpen = true;
        window.OpenMessage();
    }

    // One frame with `buttons` newly pressed (and repeated).
    void Frame(TInputSet buttons = 0)
    {
        // Triggered and Repeated carry the buttons for exactly one Update and are cleared
        // afterwards, so a button never lasts into the next frame.
        input.Triggered = input.Repeated = buttons;
        window.Update();
        input.Triggered = input.Repeated = 0;
    }

    // Frames until typing is complete; the count of frames it took.
    int TypeToEnd()
    {
        int frames = 0;
        // The cap of 10000 frames ends the loop if typing never finishes, so the test fails
        // instead of hanging.
        while (!window.TypingDone() && frames < 10000) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // A message with a number input, typed and with the input started.
    void StartNumberInput(const char* text, int digits, int32_t value)
    {
        Open();
        window.AddLine(text);
        // The digits and value are set after the line is added and before typing; the two frames
        // after typing are what start the input.
        window.NumberDigits = digits;
        window.NumberValue = value;
        TypeToEnd();
        Frame();  // the frame after typing
        Frame();  // the input starts
    }

    // The frames (1-based) at which TypePos or TypeLine changed, until typing is complete.
    std::vector<int> TypingFrames()
    {
        std::vector<int> frames;
        // Frame f is recorded when its Update moves the type position or line. For example {1, 3}
        // means that frame 1 typed, frame 2 waited and frame 3 typed again; the cap is 1000
        // frames.
        for (int f = 1; !window.TypingDone() && f < 1000; ++f) {
            const int pos = window.TypePos, line = window.TypeLine;
            Frame();
            if (window.TypePos != pos || window.TypeLine != line) frames.push_back(f);
        }
        return frames;
    }

    TLcfgPlayer actors;
    TProcessValues savedProcess;
    TLcfMessageWindow window;
};

TEST_F(Messages, ParseNumber)
{
    struct TCase {
        std::string Text;
        size_t Start;
        int32_t Value;
        size_t End;
    } const cases[] = {
        {"[12]x", 0, 12, 4},         {"[12a]", 0, 12, 5},           {"[-3]", 0, -3, 4},
        {"[]", 0, -1, 2},            {"[a]", 0, -1, 3},             {"12]", 0, -1, 0},
        {"[7", 0, 7, 2},             {"[99999999999]", 0, 999999999, 13},
        {"[2147483647]", 0, 2147483647, 12},  {"[2147483648]", 0, 214748364, 12},
        {"", 0, -1, 0},              {"V[5]", 1, 5, 4},
    };
    // ParseNumber returns -1 and leaves pos unchanged when pos is not on an opening bracket. It
    // returns -1 when there are no digits, stops at the first non-digit, and moves pos past the
    // closing bracket if there is one. A digit that would take the value past 2147483647 is
    // dropped along with the rest, so 2147483648 gives 214748364 and 99999999999 gives nine nines.
    for (const TCase& c : cases) {
        size_t pos = c.Start;
        EXPECT_EQ(TLcfMessageWindow::ParseNumber(c.Text, pos), c.Value) << c.Text;
        EXPECT_EQ(pos, c.End) << c.Text;
    }
}

TEST_F(Messages, AddLineExpandsVariablesHalfSpacesAndNames)
{
    system.SetVariable(3, -12);
    system.SetVariable(5, 2);
    system.SetVariable(12, 44);
    // The leader hook returns 2, so \N[0] names actor 2.
    MessageHooks.PartyLeader = [] { return 2; };
    struct TCase {
        std::string Text, Expected;
    } const cases[] = {
        {"\\V[3]", "-12"},
        {"x\\v[3]y", "x-12y"},
        {"\\N[\\V[5]]!", "Brianna!"},
        {"\\n[1]", "Alex"},
        {"\\N[0]", "Brianna"},
        {"\\V[12a]", "44"},
        {"\\V[x]", "0"},
        {"\\V[99999999999]", "0"},
        {"a\\_b", "a\x01" "b"},
        {"\\\\V[3]", "\\\\V[3]"},
        {"\\\\N[1]", "\\\\N[1]"},
        {"\\C[2]\\S[3]", "\\C[2]\\S[3]"},
        // A double-byte character whose trail byte is a backslash starts no escape.
        {"\x83\x5CV[3]", "\x83\x5CV[3]"},
        {"\x83\x5CN[1]", "\x83\x5CN[1]"},
        // A lead byte at the end stands alone; nothing beyond the text is read.
        {"ab\x83", "ab\x83"},
        {"\\", "\\"},
    };
    // Variable, name and half-space escapes are expanded here, while doubled backslashes and the
    // colour and speed escapes stay in the line for the typing step. The assertion on LineCount
    // shows that each Open starts the window with no lines.
    for (const TCase& c : cases) {
        Open();
        window.AddLine(c.Text);
        ASSERT_EQ(window.LineCount(), 1);
        EXPECT_EQ(window.Lines[0], c.Expected) << c.Text;
    }
}

TEST_F(Messages, AMissingActorFailsWithTheListsMessage)
{
    Open();
    // None of these texts names an existing actor, including the one with the empty bracket.
    for (const char* text : {"\\N[99]", "\\N[0]", "\\N[]"}) {
        try {
            window.AddLine(text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), kInvalidActor) << text;
        }
    }
}

TEST_F(Messages, LinesBeyondTheFourthAndTheirChoicesAreDropped)
{
    Open();
    for (const char* text : {"a", "b", "c"}) window.AddLine(text);
    window.AddChoice("yes");
    window.AddChoice("no");
    window.AddLine("e");
    // The fourth line is the first choice indented by two spaces; the second choice and the line
    // after it find no room and are dropped.
    EXPECT_EQ(window.Lines, (std::vector<std::string>{"a", "b", "c", "  yes"}));
    EXPECT_EQ(window.ItemCount, 1) << "only the choice whose line was added counts";
    // Choices begin on line index 3: 3 rows of 16 plus 8 gives 56.
    EXPECT_EQ(window.ItemTop, 3 * 16 + 8);
}

TEST_F(Messages, TypingSpeeds)
{
    struct TCase {
        const char* Name;
        std::string Text;
        int Speed;
        std::vector<int> Frames;
    } const cases[] = {
        {"colour and two letters in one frame at speed 1", "\\C[2]Hi", 1, {1}},
        {"speed 3: a wait of 1 between the letters", "\\C[2]Hi", 3, {1, 3}},
        {"a double-byte character at speed 20 then 20 idle frames", "\x82\xA0\x82\xA0", 20, {1, 22}},
        {"speed set by escape", "\\S[2]abc", 1, {1, 3, 5}},
        {"backslash and bar: 60 frames", "a\\|b", 1, {1, 2, 63}},
        {"dot: 15 frames", "a\\.b", 1, {1, 2, 18}},
        {"instant on then off", "\\>abcd\\<ef", 2, {1, 3, 5}},
        {"a doubled backslash is one character", "\\\\\\\\", 1, {1, 2}},
    };
    // Each list gives the frames that advanced typing. With the bar escape, for example, 'a' types
    // in frame 1, the pause is reached in frame 2, and 'b' waits until frame 63, sixty frames
    // later.
    for (const TCase& c : cases) {
        Open();
        window.TextSpeed = c.Speed;
        window.AddLine(c.Text);
        EXPECT_EQ(TypingFrames(), c.Frames) << c.Name;
        // Only the cases that start with a colour escape leave TextColor at 2.
        if (c.Text.starts_with("\\C")) {
            EXPECT_EQ(window.TextColor, 2);
        }
    }
}

// Whether the text drew anything in columns [left, left + 5) of the first line.
bool InkIn(const TDuvizaSheet& sheet, int left)
{
    // Reads the sheet's bytes row by row, Width bytes to a row, with no bounds check, so left + 5
    // must stay inside the width.
    for (int y = 8; y < 24; ++y)
        for (int x = left; x < left + 5; ++x)
            if (sheet.Pixels()[static_cast<size_t>(y) * sheet.Width() + x] != 0) return true;
    return false;
}

TEST_F(Messages, TextPastTheRightEdgeIsTypedButNotDrawn)
{
    // Without a face the unit at TypeX 294 is drawn at x 302, the one at 300 (x 308, its ink from 309 on
    // past the shadow of the one before) is not; with a face on the left the text starts at 80 and stops
    // after TypeX 226.
    struct TCase {
        bool Face;
        int LastDrawn, FirstHidden;
    } const cases[] = {{false, 302, 309}, {true, 306, 313}};
    for (const TCase& c : cases) {
        // An empty face name with FaceInMessage off is the no-face case.
        system.FaceName = c.Face ? "Faces" : "";
        system.FaceInMessage = c.Face;
        Open();
        window.TextSpeed = 2;  // one letter a unit
        // Sixty letters run well past the right edge, so typing must still reach the end while
        // drawing stops.
        window.AddLine(std::string(60, 'W'));
        TypeToEnd();
        EXPECT_TRUE(window.TypingDone());
        EXPECT_TRUE(InkIn(window.ContentSheet, c.LastDrawn)) << c.Face;
        EXPECT_FALSE(InkIn(window.ContentSheet, c.FirstHidden)) << c.Face;
    }
}

TEST_F(Messages, PausesAreSkippedWithShiftInTestPlay)
{
    Process().TestPlayMode = true;
    // Shift is held through Pressed, not Triggered; in test-play mode this skips both the 60-frame
    // and the 15-frame pauses, so both lines finish in frame 1.
    input.Pressed = InputBit(ibShift);
    Open();
    window.AddLine("a\\|b");
    window.AddLine("c\\.d");
    EXPECT_EQ(TypingFrames(), (std::vector<int>{1}));
}

TEST_F(Messages, KeyPauseAndClosingByItself)
{
    Open();
    window.AddLine("a\\!b");
    Frame();
    Frame();
    EXPECT_TRUE(window.WaitKey);
    // After two frames typing has reached the key pause, and the frame counter is held at 0 while
    // it waits.
    EXPECT_EQ(window.FrameCounter, 0);
    for (int i = 0; i < 30; ++i) Frame();
    // TypePos 3 is just past 'a' and the two-byte escape, and it stays there for 30 frames.
    EXPECT_EQ(window.TypePos, 3) << "no typing while the pause waits";
    Frame(kDecision);
    EXPECT_FALSE(window.WaitKey);
    EXPECT_TRUE(window.TypingDone());
    Frame();
    Frame();
    // Finishing the typing does not close a plain message; it stays until a key is pressed, and
    // cancel closes it.
    EXPECT_EQ(window.Closing, 0) << "a plain message waits for a key";
    Frame(kCancel);
    EXPECT_EQ(window.Closing, 1);

    Open();
    // The \^ escape closes the message two frames after typing ends, with no key pressed.
    window.AddLine("bye\\^");
    TypeToEnd();
    Frame();
    Frame();
    EXPECT_EQ(window.Closing, 1) << "closes by itself";
}

TEST_F(Messages, GoldWindowFromTheFirstLineOrWhileTyping)
{
    Open();
    // A \$ on the first line shows the gold window as soon as the line is added, at Y 0 while the
    // message sits at the default bottom position.
    window.AddLine("\\$Gold");
    EXPECT_TRUE(window.GoldWindow.IsShowing()) << "before typing";
    EXPECT_EQ(window.GoldWindow.Y, 0);

    window.Hide();
    system.MessagePosition = 0;
    Open();
    // Later in the text, the same escape shows the gold window only once typing reaches it; with
    // the message at the top, the window moves to Y 208.
    window.AddLine("pay \\$now");
    EXPECT_FALSE(window.GoldWindow.IsShowing());
    TypeToEnd();
    EXPECT_TRUE(window.GoldWindow.IsShowing());
    EXPECT_EQ(window.GoldWindow.Y, 208);
}

TEST_F(Messages, ChoicesWithCancel)
{
    struct TCase {
        int CancelValue;
        std::optional<int> Written;
    } const cases[] = {{0, std::nullopt}, {2, 1}, {5, 4}};
    // Cancel writes CancelValue minus one and closes the window, so 5 writes 4. A CancelValue of 0
    // disables cancel, so nothing is written and the window stays open.
    for (const TCase& c : cases) {
        Open();
        std::optional<int> answer;
        window.ResultByte = [&](uint8_t v) { answer = v; };
        window.CancelValue = c.CancelValue;
        window.AddLine("Which?");
        for (const char* choice : {"one", "two", "three", "four"}) window.AddChoice(choice);
        TypeToEnd();
        EXPECT_TRUE(window.CursorActive);
        // Without a face, the choices start at x 14.
        EXPECT_EQ(window.ItemLeft, 14);
        Frame();  // the frame after typing
        Frame(kCancel);
        EXPECT_EQ(answer, c.Written) << c.CancelValue;
        EXPECT_EQ(window.Closing, c.Written ? 1 : 0);
    }
    // Without a text line the choices start on the first row; two presses of down and then
    // decision write index 2.
    Open();
    std::optional<int> answer;
    window.ResultByte = [&](uint8_t v) { answer = v; };
    for (const char* choice : {"one", "two", "three"}) window.AddChoice(choice);
    TypeToEnd();
    Frame(kDown);
    Frame(kDown);
    Frame(kDecision);
    EXPECT_EQ(answer, 2);
}

TEST_F(Messages, ChoicesBesideAFace)
{
    system.FaceName = "Faces";
    system.FaceInMessage = true;
    for (int right : {0, 1}) {
        system.FaceRight = right;
        Open();
        window.AddChoice("yes");
        TypeToEnd();
        // A face on the left pushes the choices to 86, while a face on the right leaves them at
        // 14; either way 100 of the 320 pixels go to the face.
        EXPECT_EQ(window.ItemLeft, right ? 14 : 86);
        EXPECT_EQ(window.ItemWidth, 320 - 100);
    }
}

TEST_F(Messages, AnswerWithoutASlotIsAnError)
{
    Open();
    window.AddChoice("yes");
    TypeToEnd();
    // With no ResultByte slot set, both a decision and an enabled cancel throw logic_error.
    Frame();
    EXPECT_THROW(Frame(kDecision), std::logic_error);
    window.CancelValue = 1;
    EXPECT_THROW(Frame(kCancel), std::logic_error);
}

TEST_F(Messages, TheInnRefusesWithoutTheMoney)
{
    int32_t gold = 50;
    MessageHooks.PartyGold = [&] { return gold; };
    Open();
    std::optional<int> answer;
    window.ResultByte = [&](uint8_t v) { answer = v; };
    window.InnPending = true;
    window.InnPrice = 100;
    window.AddChoice("stay");
    window.AddChoice("leave");
    TypeToEnd();
    // Choosing the first option while the gold is below InnPrice writes nothing and keeps the
    // window open; with exactly the price, 100, the same decision writes 0.
    Frame(kDecision);
    EXPECT_FALSE(answer);
    EXPECT_EQ(window.Closing, 0);
    gold = 100;
    Frame(kDecision);
    EXPECT_EQ(answer, 0);
}

TEST_F(Messages, NumberInput)
{
    StartNumberInput("How many?", 3, 0);
    // The variable is set after the input starts; it is only read when the value is confirmed.
    window.NumberVariable = 7;
    ASSERT_TRUE(window.CursorActive);
    EXPECT_EQ(window.Columns, 3);
    // With a single text line above, the digits start at x 20 and y 24.
    EXPECT_EQ(window.ItemLeft, 20);
    EXPECT_EQ(window.ItemTop, 24);
    // Right moves the cursor to the tens digit and up raises it from 0 to 1, giving 010; two
    // presses of down go 1, 0, then wrap to 9, giving 090.
    Frame(kRight);
    Frame(kUp);
    EXPECT_EQ(window.NumberValue, 10) << "010";
    Frame(kDown);
    Frame(kDown);
    EXPECT_EQ(window.NumberValue, 90) << "090";
    Frame(kDecision);
    EXPECT_EQ(system.GetVariable(7), 90);
    EXPECT_EQ(window.Closing, 1);

    // Twenty digits are nine: the value always fits.
    StartNumberInput("", 20, 0);
    EXPECT_EQ(window.Columns, 9);
    Frame(kDown);
    EXPECT_EQ(window.NumberValue, 900000000);
}

TEST_F(Messages, PoolPages)
{
    TLcfMessagePool pool;
    // An empty entry ends a page early: 'a' and 'b' make the first page, the next four fill a page
    // of kMaxLines, and 'g' is left for the last page.
    for (const char* entry : {"a", "b", "", "c", "d", "e", "f", "g"}) pool.Add(entry);
    std::vector<std::vector<std::string>> pages;
    while (pool.Count() > 0) {
        Open();
        pool.MoveInto(window, TLcfMessageWindow::kMaxLines);
        pages.push_back(window.Lines);
    }
    EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d", "e", "f"}, {"g"}}));

    for (const char* entry : {"", "x", "", "y"}) pool.Add(entry);
    pages.clear();
    // In scene 2 the window opens as a battle message and takes one line per page; the empty
    // entries are used up without producing pages of their own.
    system.Scene = 2;
    while (pool.Count() > 0) {
        window.OpenBattleMessage();
        pool.MoveInto(window, 1);
        pages.push_back(window.Lines);
    }
    EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{{"x"}, {"y"}}));
    EXPECT_EQ(window.Height, 32);
    // Taking from an empty pool returns an empty string.
    EXPECT_EQ(pool.Take(), "");
}

TEST_F(Messages, AutomaticPosition)
{
    struct TCase {
        int Chosen, HeroY, Used;
    } const cases[] = {
        {2, 200, 0}, {0, 100, 2}, {0, 130, 0}, {2, 130, 2}, {1, 120, 0}, {1, 119, 2}, {2, 112, 2}, {0, 152, 0},
        {0, 112, 2}, {2, 151, 2},
    };
    system.MessageAutoPosition = true;
    int32_t heroY = 0;
    MessageHooks.HeroScreenY = [&] { return heroY; };
    // The position is moved away from the hero: middle goes to the top at hero Y 120 and to the
    // bottom at 119, and top goes to the bottom at 112 but stays at 152. The window's Y is 80
    // times the position used.
    for (const TCase& c : cases) {
        system.MessagePosition = c.Chosen;
        heroY = c.HeroY;
        window.Hide();
        window.OpenMessage();
        EXPECT_EQ(window.Position, c.Used) << c.Chosen << " " << c.HeroY;
        EXPECT_EQ(window.Y, 80 * c.Used);
        EXPECT_EQ(window.OpenStep, 1) << "opens with its animation";
        EXPECT_TRUE(window.KeepOpen);
        // A second OpenMessage while the window is kept open jumps straight to step 8.
        window.OpenMessage();
        EXPECT_EQ(window.OpenStep, 8) << "a following message skips it";
    }
    // After switching to scene 1, the same chosen position and hero Y as the last case give
    // position 0 instead of 2.
    system.Scene = 1;
    window.OpenMessage();
    EXPECT_EQ(window.Position, 0);
}

TEST_F(Messages, ClosingInBattleHidesAtOnce)
{
    system.Scene = 2;
    window.OpenBattleMessage();
    window.AddLine("Hit!");
    // In battle, Close hides the window and clears its lines at once, with no closing frames.
    window.Close();
    EXPECT_FALSE(window.IsShowing());
    EXPECT_TRUE(window.Lines.empty());
}

TEST_F(Messages, StateDump)
{
    auto dump = [this](const TLcfMessagePool* pool) {
        TJsonWriter j;
        j.BeginObject();
        window.WriteDump(j, pool, 932);
        j.EndObject();
        return j.Text();
    };
    // A fresh window reports position 2, no lines and no number input, and no pool entries when no
    // pool is passed.
    EXPECT_EQ(dump(nullptr), R"({"message":{"visible":false,"open":false,"position":2,"lines":[],"typing_done":false,)"
                             R"("choices":0,"cursor":0,"number":null,)"
                             R"("face":{"name":"","index":0,"right":false,"flipped":false,"visible":false},)"
                             R"("gold_window":false,"pool":{"entries":[]}}})");

    // Choices beside a face on the right: lines as stored, half spaces as U+0001, Shift-JIS as UTF-8.
    system.FaceName = "Faces";
    system.FaceIndex = 3;
    system.FaceRight = 1;
    system.FaceFlipped = true;
    system.FaceInMessage = true;
    Open();
    window.ResultByte = [](uint8_t) {};
    window.AddLine("a\\_\x82\xa0");
    window.AddChoice("yes");
    window.AddChoice("no");
    TypeToEnd();
    // One press of down moves the cursor to the second choice, which the dump reports as 1.
    Frame(kDown);
    TLcfMessagePool pool;
    pool.Add("next");
    pool.Add("");
    EXPECT_EQ(dump(&pool), R"({"message":{"visible":true,"open":true,"position":2,)"
                           R"("lines":["a\u0001あ","  yes","  no"],"typing_done":true,)"
                           R"("choices":2,"cursor":1,"number":null,)"
                           R"("face":{"name":"Faces","index":3,"right":true,"flipped":true,"visible":true},)"
                           R"("gold_window":false,"pool":{"entries":["next",""]}}})");

    // A number input: its digits as used, value and variable; no choices.
    system.FaceInMessage = false;
    // Twelve digits are reported as the nine actually used; the face keeps its name but is not
    // visible while FaceInMessage is off.
    StartNumberInput("", 12, 42);
    window.NumberVariable = 5;
    EXPECT_EQ(dump(nullptr), R"({"message":{"visible":true,"open":true,"position":2,"lines":[""],"typing_done":true,)"
                             R"("choices":0,"cursor":0,"number":{"digits":9,"value":42,"variable":5},)"
                             R"("face":{"name":"Faces","index":3,"right":true,"flipped":true,"visible":false},)"
                             R"("gold_window":false,"pool":{"entries":[]}}})");
}

// ---- Reference pictures ----

// A face of 48 × 48 in four coloured quarters with a diagonal, so that left, right and mirrored differ.
void PaintFace(TDuvizaSheet& face, bool mirrored)
{
    face.SetSize(48, 48);
    face.Clear();
    face.SetPaletteEntry(1, 230, 60, 60);
    face.SetPaletteEntry(2, 60, 200, 60);
    face.SetPaletteEntry(3, 60, 60, 230);
    face.SetPaletteEntry(4, 250, 250, 250);
    face.UpdateColors();
    face.Transparent = true;
    face.FillRect(Bounds(0, 0, 24, 24), 1);
    face.FillRect(Bounds(24, 0, 24, 24), 2);
    face.FillRect(Bounds(0, 24, 24, 24), 3);
    // When mirrored, the diagonal runs from the top right instead of the top left; the
    // bottom-right quarter is left cleared.
    for (int i = 0; i < 48; ++i) face.FillRect(Bounds(mirrored ? 47 - i : i, i, 1, 1), 4);
}

class MessageGolden : public Messages {
protected:
    // Fills the board with one non-zero colour so that the transparent parts of the window show
    // against it.
    MessageGolden() { board.FillRect(board.BoundsRect(), 0x406080); }

    // Types the window's text to the end and draws it with the arrow showing.
    void TypeAndDraw()
    {
        TypeToEnd();
        Frame();
        // FrameCounter is reset before drawing so the blinking arrow is in the same phase on every
        // run.
        window.FrameCounter = 0;
        window.Draw(board);
    }

    TDuvizaBoard board{320, 240};
};

TEST_F(MessageGolden, FaceLeft)
{
    system.FaceName = "Faces";
    system.FaceInMessage = true;
    PaintFace(system.FaceSheet, false);
    Open();
    window.AddLine("Hello, \\C[2]traveller\\C[0]!");
    window.AddLine("\\C[4]A long way\\_to go.");
    window.AddLine("\\\\ and $A");
    TypeAndDraw();
    EXPECT_TRUE(test::MatchesGolden("message_face_left", board.Pixels(), 320, 240));
}

TEST_F(MessageGolden, FaceRightFlippedWithFourChoices)
{
    system.FaceName = "Faces";
    system.FaceInMessage = true;
    system.FaceRight = 1;
    system.FaceFlipped = true;
    PaintFace(system.FaceSheet, true);
    system.MessagePosition = 1;
    Open();
    window.ResultByte = [](uint8_t) {};
    for (const char* choice : {"North", "East", "South", "West"}) window.AddChoice(choice);
    TypeToEnd();
    Frame(kDown);
    Frame(kDown);
    ASSERT_EQ(window.Cursor, 2);
    // CursorBlink is reset and the cursor item redrawn, so the highlighted choice appears at a
    // fixed blink phase.
    window.CursorBlink = 0;
    window.DrawCursorItem(window.Cursor, true);
    window.Draw(board);
    EXPECT_TRUE(test::MatchesGolden("message_face_right_choices", board.Pixels(), 320, 240));
}

TEST_F(MessageGolden, SixDigitNumberInput)
{
    StartNumberInput("How much?", 6, 4020);
    Frame(kRight);
    ASSERT_EQ(window.Cursor, 1);
    // The blink is reset so the cursor on the second digit is drawn the same way on every run.
    window.CursorBlink = 0;
    window.Draw(board);
    EXPECT_TRUE(test::MatchesGolden("message_number_input", board.Pixels(), 320, 240));
}

TEST_F(MessageGolden, Positions)
{
    // Top, middle and bottom fill the screen; the transparent window is drawn over the bottom one.
    for (int position : {0, 1, 2}) {
        system.MessagePosition = position;
        // Hide before each Open so every position opens afresh; the board keeps each earlier draw,
        // so the picture holds all of them.
        window.Hide();
        Open();
        window.AddLine("Position " + std::to_string(position));
        TypeAndDraw();
    }
    system.MessageTransparent = 1;
    // The transparent flag reaches the window only through this hook, which reads the value just
    // set.
    WindowHooks.MessageTransparent = [this] { return system.MessageTransparent; };
    system.MessagePosition = 2;
    Open();
    window.AddLine("");
    window.AddLine("    Transparent");
    TypeAndDraw();
    EXPECT_TRUE(test::MatchesGolden("message_positions", board.Pixels(), 320, 240));
}

}  // namespace
}  // namespace lumina
