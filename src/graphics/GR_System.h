// The system graphic: the game's window, cursor, timer, gauge and icon pictures, and the drawing of
// Shift-JIS text coloured from its swatches.
#pragma once

#include "graphics/DuvizaFont.h"
#include "graphics/DuvizaResources.h"
#include "graphics/DuvizaSheet.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumina {

// The face names of the two fonts a game may choose and the face before any choice ("ＭＳ ゴシック" in
// Shift-JIS). All of them draw with the same 12-pixel font.
inline constexpr char kFontFaceDefault[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
inline constexpr char kFontFaceFirst[] = "KORINT";
inline constexpr char kFontFaceSecond[] = "KORINTG";

class TLcfSystemGraphic {
public:
    // `font` null: the shared font of the process's code page. With `resources`, the extra glyphs are
    // loaded from its bitmap "EXFONT" (errors pass on); without, ExFontSheet stays blank for the caller.
    explicit TLcfSystemGraphic(std::shared_ptr<TDuvizaFont> font = nullptr, const TResourceModule* resources = nullptr);
    TLcfSystemGraphic(const TLcfSystemGraphic&) = delete;
    TLcfSystemGraphic& operator=(const TLcfSystemGraphic&) = delete;

    // The pictures of the game's choice, each looked up as an asset and loaded with errors raised: the
    // system graphic ("System"), the second system graphic ("System2", also from its row 64 on into the
    // gauge background) and, unless `frameName` is empty, the screen frame ("Frame"). An empty system
    // or second name leaves that sheet blank.
    void LoadGraphics(std::string_view systemName, std::string_view system2Name, std::string_view frameName);
    // The glyph face: "KORINTG" when alternate, else "KORINT".
    void SetFont(bool alternate);
    // The palette colour of system pixel (0, 32) as 0xRRGGBB: the screen's background colour.
    uint32_t BackgroundColor() const;

    // Into a sheet (window contents); everything is clipped to the sheet.
    void DrawWindow(TDuvizaSheet& sheet, int x, int y, int width, int height);
    // Copies the background's indices, index 0 included: tiled or stretched by TiledBackground.
    void DrawWindowBackground(TDuvizaSheet& sheet, int x, int y, int width, int height);
    void DrawWindowFrame(TDuvizaSheet& sheet, int x, int y, int width, int height);
    // The selection cursor in animation frame 0 or 1 (other values count as 1).
    void DrawCursor(TDuvizaSheet& sheet, const TRect& rect, int frame);
    // Shift-JIS text at (x, y) in text colour `color` (0–19; other values wrap) with the shadow colour of
    // the system graphic; characters that would reach the right margin are left out.
    void DrawText(TDuvizaSheet& sheet, int x, int y, std::string_view text, int color);

    // Onto a board (the screen).
    void DrawUpArrow(TDuvizaBoard& board, int x, int y);
    void DrawDownArrow(TDuvizaBoard& board, int x, int y);
    // Both shadow layers with opacity strength div 4 (limited to 0–255).
    void DrawAirshipShadow(TDuvizaBoard& board, int x, int y, int strength);
    // Minutes and seconds of a timer counted in frames; the colon shows during the second half of each second.
    void DrawTimer(TDuvizaBoard& board, int x, int y, int frames);
    void DrawIndicator(TDuvizaBoard& board, int x, int y, int frame, int kind);
    // A gauge of type 0–2 whose fill is `fill` pixels of 25.
    void DrawGauge(TDuvizaBoard& board, int x, int y, int type, int fill);
    void DrawGaugeBack(TDuvizaBoard& board, int x, int y, int fill);
    void DrawIcon(TDuvizaBoard& board, int x, int y, int counter);
    void DrawIcon2(TDuvizaBoard& board, int x, int y, int counter);
    void DrawNumber(TDuvizaBoard& board, int x, int y, int value);
    void DrawFrame(TDuvizaBoard& board);

    TDuvizaFont& Font() { return *font_; }
    const std::string& FontFace() const { return fontFace_; }

    TDuvizaSheet SystemSheet{160, 80};
    TDuvizaSheet ExFontSheet{156, 48};
    // The extra glyphs are drawn here before they are coloured.
    TDuvizaBoard GlyphBoard{kGlyphSize, kGlyphSize};
    bool TiledBackground = false;
    bool AlternateFont = false;
    TDuvizaSheet System2Sheet{80, 96};
    TDuvizaSheet GaugeBackSheet{80, 16};
    TDuvizaSheet FrameSheet{320, 240};

private:
    // The system sheet has its full size (text colours, background and shadow are read from it).
    bool SystemComplete() const;
    // One glyph at (x, y): its shadow and its pixels coloured from text colour `color`, clipped.
    void DrawGlyph(TDuvizaSheet& sheet, int x, int y, const TGlyphMask& glyph, uint8_t shadow, int color);
    void DrawIconFrame(TDuvizaBoard& board, int x, int y, int counter, int row);
    // A gauge from row `row` of `sheet`: caps, the middle stretched to 25 pixels and the fill.
    void DrawGaugeFrom(TDuvizaBoard& board, TDuvizaSheet& sheet, int x, int y, int64_t row, int fill);
    // The extra glyph of a letter, drawn through GlyphBoard.
    const TGlyphMask& ExtraGlyph(uint8_t letter);
    // Draws one 8 × 8 piece of a system cell at (x, y) with index 0 transparent.
    void DrawPiece(TDuvizaSheet& sheet, int x, int y, int sourceX, int sourceY);

    std::shared_ptr<TDuvizaFont> font_;
    std::string fontFace_ = kFontFaceDefault;
    TGlyphMask extraGlyph_;
};

// The system graphic in use (owned by the game-system state; null while there is none).
extern TLcfSystemGraphic* SystemGraphic;

}  // namespace lumina
