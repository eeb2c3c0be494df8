// Move routes: the record with its packed command block, and the decoded commands.
#pragma once

#include "data/Catalog.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumina {

// Move-route command codes that carry arguments.
enum TMoveRouteCode : int32_t {
    mrSwitchOn = 32,
    mrSwitchOff = 33,
    mrChangeGraphic = 34,
    mrPlaySound = 35,
};

// One command of a route: its code and the arguments of the four codes that have any.
class TLcfMoveRouteItem {
public:
    int32_t Code = 0;
    int32_t SwitchID = 0;       // codes 32, 33
    std::string CharSetName;    // code 34
    int32_t CharSetIndex = 0;   // code 34
    std::string SoundName;      // code 35
    int32_t Volume = 0;         // code 35
    int32_t Tempo = 0;          // code 35
    int32_t Balance = 0;        // code 35

    bool operator==(const TLcfMoveRouteItem&) const = default;
};

// A route: the commands, whether it starts again after the last one, and whether a move that cannot
// be made is skipped. In the file the commands are one packed block (RouteData); it is decoded when
// the record is read and encoded again when it is written.
class TLcfMoveRoute : public TCatalogBaseItem {
public:
    TLcfMoveRoute() { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    void SaveToStream(TStream& stream) const override;

    // Commands from RouteData; EDecodeError when the bytes end inside a command. Reading a record
    // decodes its block straight from the file, whatever the count chunk says.
    void DecodeRoute();
    void EncodeRoute() const;
    // Replaces the commands with those packed in `bytes` (the forced-route command).
    void SetRouteData(std::span<const uint8_t> bytes);
    // The same number of commands with the same codes in the same order (arguments not compared).
    bool SameCodes(const TLcfMoveRoute& other) const;

    std::vector<TLcfMoveRouteItem> Commands;
    bool Repeat = true;
    bool SkipBlocked = false;
    // The packed commands as last written (or as given to SetRouteData); empty after reading.
    mutable std::vector<uint8_t> RouteData;

private:
    void LoadRouteCount(TStream& stream, int32_t length);
    bool SaveRouteCount(TStream& body) const;
    void LoadRouteBlock(TStream& stream, int32_t length);
    bool SaveRouteBlock(TStream& body) const;
};

// Decodes packed route commands; EDecodeError when the bytes end inside a command.
void DecodeMoveRoute(std::span<const uint8_t> bytes, std::vector<TLcfMoveRouteItem>& commands);
void EncodeMoveRoute(const std::vector<TLcfMoveRouteItem>& commands, std::vector<uint8_t>& bytes);

// The route bytes a forced-route command carries: the low byte of each argument from index 4 on.
std::vector<uint8_t> RouteBytesOfArguments(std::span<const int32_t> args);

}  // namespace lumina
