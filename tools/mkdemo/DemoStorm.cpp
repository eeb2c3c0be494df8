// The storm patch's script and the cloud picture.
#include "DemoStorm.h"

#include "data/LD_Event.h"
#include "support/interpreter/ScriptWriter.h"

#include <cstdint>
#include <string>

namespace lumina::demo {

void AddStormEvent(TLcfMap& village)
{
    const int32_t id = village.MapEvents.Count() + 1;
    TLcfEventItem& patch = village.MapEvents.Add(id);
    patch.Name = "Storm";
    patch.X = kStormX;
    patch.Y = kStormY;
    patch.Pages.Clear();
    TLcfEventPageItem& page = patch.Pages.Add(1);
    page.CharSetName.clear();
    page.Layer = 0;    // below the hero
    page.Trigger = 1;  // the hero steps on it

    // Picture arguments: number, from variables, x, y, scrolls with the map, zoom, transparency, transparent
    // colour, red, green, blue, saturation, effect, power, then (moves) duration and wait.
    test::TScriptWriter w;
    w.Add(11070, {1, 2});                          // heavy rain
    w.Add(11030, {70, 70, 80, 40, 20, 0});         // grey over 2 s
    w.Add(11110, {1, 0, -60, 50, 0, 150, 30, 1, 80, 80, 90, 100, 0, 0}, kCloudPicture);
    w.Add(11120, {1, 0, 160, 50, 0, 150, 10, 0, 80, 80, 90, 100, 0, 0, 30, 0});  // drifts in over 3 s
    for (int strike = 0; strike < 2; ++strike) {
        w.Wait(10);
        w.Add(11040, {31, 31, 28, 31, 4, 0});  // lightning
        w.Add(11050, {6, 8, 5, 1});            // the ground shakes for 0.5 s
    }
    w.Add(11120, {1, 0, 260, 40, 0, 150, 100, 0, 80, 80, 90, 100, 0, 0, 20, 1});  // fades while it goes
    w.Add(11130, {1});
    w.Add(11070, {0, 0});
    w.Add(11030, {100, 100, 100, 100, 20, 1});  // the sky clears over 2 s
    page.Script = w.Finish();
}

TCanvas DrawCloud()
{
    constexpr int kWidth = 96, kHeight = 48;
    TCanvas cloud(kWidth, kHeight);
    // Three overlapping puffs, lighter toward the top.
    struct TPuff {
        int X, Y, R;
    };
    const TPuff puffs[] = {{30, 28, 18}, {52, 20, 20}, {72, 30, 16}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (const TPuff& p : puffs) {
                const int dx = x - p.X, dy = y - p.Y;
                if (dx * dx + dy * dy > p.R * p.R) continue;
                const int shade = 150 - y * 2 + (Noise(x, y, 7) & 7);
                cloud.Put(x, y, Rgb(shade, shade, shade + 12));
                break;
            }
    return cloud;
}

}  // namespace lumina::demo
