// Character sheets drawn from the pixel art: people recoloured per person, with walking frames made
// by lifting one leg.
#include "DemoSprites.h"

#include <array>

namespace lumina::demo {

namespace {

struct TClothes {
    TColor Hair, HairShade, Cloth, ClothShade, Belt, Legs, Shoes;
};

TSymbolColors PersonColors(const TArtFile& people, const TClothes& k)
{
    return people.ColorsWith({{'h', k.Hair}, {'H', k.HairShade}, {'c', k.Cloth}, {'C', k.ClothShade},
                              {'b', k.Belt}, {'p', k.Legs}, {'f', k.Shoes}});
}

// Draws `art` with rows from `legRow` on split in a left and a right half, each raised by its lift; the
// body (the rows above) is drawn last, over the tops of the legs.
void DrawFigure(TCanvas& c, const TArt& art, int x, int y, const TSymbolColors& colors, bool mirror, int legRow,
                int liftLeft, int liftRight)
{
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < art.Height; ++j) {
            const bool leg = j >= legRow;
            if (leg != (pass == 0)) continue;
            for (int i = 0; i < art.Width; ++i) {
                const auto it = colors.find(art.At(mirror ? art.Width - 1 - i : i, j));
                if (it == colors.end()) continue;
                const int lift = !leg ? 0 : i < art.Width / 2 ? liftLeft : liftRight;
                c.Put(x + i, y + j - lift, it->second);
            }
        }
}

// The cell of character `index`, frame 0–2, facing 0–3 (up, right, down, left).
int CellX(int index, int frame) { return 72 * (index % 4) + 24 * frame; }
int CellY(int index, int facing) { return 128 * (index / 4) + 32 * facing; }

// A walking character from three standing poses (up, down, left; right is left mirrored).
void DrawWalker(TCanvas& c, int index, const TArtFile& file, const char* up, const char* down, const char* left,
                const TSymbolColors& colors, int offsetX, int offsetY, int legRow, int lift)
{
    for (int facing = 0; facing < 4; ++facing) {
        const TArt& art = file.Art(facing == 0 ? up : facing == 2 ? down : left);
        for (int frame = 0; frame < 3; ++frame)
            DrawFigure(c, art, CellX(index, frame) + offsetX, CellY(index, facing) + offsetY, colors, facing == 1, legRow,
                       frame == 0 ? lift : 0, frame == 2 ? lift : 0);
    }
}

void DrawPerson(TCanvas& c, int index, const TArtBook& art, const TClothes& clothes)
{
    const TArtFile& people = art.File("people");
    DrawWalker(c, index, people, "up", "down", "left", PersonColors(people, clothes), 4, 8, 18, 2);
}

}  // namespace

TCanvas DrawHeroSheet(const TArtBook& art)
{
    TCanvas c(288, 256);
    DrawPerson(c, 0, art,
               {Rgb(0x3a, 0x2a, 0x6a), Rgb(0x28, 0x1c, 0x4c), Rgb(0x2c, 0x8c, 0x88), Rgb(0x1c, 0x60, 0x60),
                Rgb(0xe0, 0xb0, 0x40), Rgb(0x48, 0x40, 0x58), Rgb(0x6a, 0x40, 0x28)});
    return c;
}

TCanvas DrawVillagerSheet(const TArtBook& art)
{
    TCanvas c(288, 256);
    const std::array<TClothes, 6> people{{
        // Elder: white hair, a brown robe.
        {Rgb(0xe8, 0xe8, 0xe8), Rgb(0xb0, 0xb0, 0xb8), Rgb(0x88, 0x60, 0x40), Rgb(0x60, 0x40, 0x28), Rgb(0x40, 0x30, 0x20),
         Rgb(0x60, 0x40, 0x28), Rgb(0x40, 0x30, 0x20)},
        // Weaver: red hair, a green dress.
        {Rgb(0xc8, 0x50, 0x28), Rgb(0x90, 0x38, 0x20), Rgb(0x50, 0xa0, 0x50), Rgb(0x38, 0x78, 0x38), Rgb(0xf0, 0xe0, 0x90),
         Rgb(0x50, 0xa0, 0x50), Rgb(0x80, 0x50, 0x30)},
        // Child: yellow hair, a red shirt.
        {Rgb(0xf0, 0xd0, 0x50), Rgb(0xc0, 0x98, 0x30), Rgb(0xe0, 0x48, 0x48), Rgb(0xa8, 0x30, 0x30), Rgb(0x40, 0x40, 0x90),
         Rgb(0x40, 0x50, 0xa0), Rgb(0x50, 0x30, 0x20)},
        // Lamp-lighter: black hair, a dark blue coat with a golden belt.
        {Rgb(0x30, 0x28, 0x28), Rgb(0x18, 0x14, 0x14), Rgb(0x30, 0x40, 0x80), Rgb(0x20, 0x28, 0x58), Rgb(0xf0, 0xc8, 0x40),
         Rgb(0x28, 0x28, 0x38), Rgb(0x18, 0x14, 0x14)},
        // Guard: brown hair, grey mail.
        {Rgb(0x70, 0x48, 0x28), Rgb(0x50, 0x30, 0x18), Rgb(0xa0, 0xa8, 0xb8), Rgb(0x70, 0x78, 0x88), Rgb(0x90, 0x30, 0x30),
         Rgb(0x50, 0x50, 0x60), Rgb(0x38, 0x30, 0x30)},
        // Cook: grey hair, a white apron.
        {Rgb(0x90, 0x90, 0x98), Rgb(0x68, 0x68, 0x70), Rgb(0xf0, 0xf0, 0xf0), Rgb(0xc0, 0xc0, 0xcc), Rgb(0xd0, 0x60, 0x60),
         Rgb(0x60, 0x58, 0x50), Rgb(0x40, 0x30, 0x20)},
    }};
    for (size_t i = 0; i < people.size(); ++i) DrawPerson(c, static_cast<int>(i), art, people[i]);
    const TArtFile& animals = art.File("animals");
    DrawWalker(c, Villager::Cat, animals, "cat", "cat", "cat", animals.Colors(), 4, 17, 11, 1);
    for (int facing = 0; facing < 4; ++facing)
        for (int frame = 0; frame < 3; ++frame)
            DrawArt(c, animals.Art("bird-" + std::to_string(frame)), CellX(Villager::Bird, frame) + 4,
                    CellY(Villager::Bird, facing) + 6, animals.Colors(), facing == 1);
    return c;
}

}  // namespace lumina::demo
