// Move routes: reading, writing and the packed command block.
#include "data/LD_MoveRoute.h"

namespace lumina {

namespace {

// A route command's route bytes begin at its fifth argument; the first four are skipped.
constexpr size_t kFirstRouteArgument = 4;

// Reads one command into `c`.
void ReadCommand(TBerReader& reader, TLcfMoveRouteItem& c)
{
    // The code comes first and decides which operands follow. Every other code has none, and
    // nothing more is read for it.
    c.Code = reader.Integer();
    switch (c.Code) {
    case mrSwitchOn:
    case mrSwitchOff:
        c.SwitchID = reader.Integer();
        break;
    case mrChangeGraphic:
        c.CharSetName = reader.Text();
        c.CharSetIndex = reader.Integer();
        break;
    case mrPlaySound:
        c.SoundName = reader.Text();
        c.Volume = reader.Integer();
        c.Tempo = reader.Integer();
        c.Balance = reader.Integer();
        break;
    default:
        break;
    }
}

}  // namespace

void DecodeMoveRoute(std::span<const uint8_t> bytes, std::vector<TLcfMoveRouteItem>& commands)
{
    // Since commands is emptied before the counting pass, a block that the first pass rejects
    // leaves it empty rather than half filled.
    commands.clear();
    // The first pass checks the block and counts the commands.
    size_t count = 0;
    TLcfMoveRouteItem scratch;
    for (TBerReader reader(bytes); !reader.AtEnd(); ++count) ReadCommand(reader, scratch);
    commands.reserve(count);
    // emplace_back returns the new default item, which ReadCommand fills. Operands a code does not
    // use keep their defaults.
    for (TBerReader reader(bytes); !reader.AtEnd();) ReadCommand(reader, commands.emplace_back());
}

void EncodeMoveRoute(const std::vector<TLcfMoveRouteItem>& commands, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    for (const TLcfMoveRouteItem& c : commands) {
        // This mirrors ReadCommand: the same codes carry operands, in the same order, so a change
        // to one must be made in the other.
        AppendBerInteger(bytes, c.Code);
        switch (c.Code) {
        case mrSwitchOn:
        case mrSwitchOff:
            AppendBerInteger(bytes, c.SwitchID);
            break;
        case mrChangeGraphic:
            AppendBerString(bytes, c.CharSetName);
            AppendBerInteger(bytes, c.CharSetIndex);
            break;
        case mrPlaySound:
            AppendBerString(bytes, c.SoundName);
            AppendBerInteger(bytes, c.Volume);
            AppendBerInteger(bytes, c.Tempo);
            AppendBerInteger(bytes, c.Balance);
            break;
        default:
            break;
        }
    }
}

std::vector<uint8_t> RouteBytesOfArguments(std::span<const int32_t> args)
{
    std::vector<uint8_t> bytes;
    // Fewer than five arguments give an empty block. Arguments {a, b, c, d, 7, 2} give bytes {7,
    // 2}, and each argument keeps only its low 8 bits, so 300 becomes 44.
    if (args.size() > kFirstRouteArgument) {
        bytes.reserve(args.size() - kFirstRouteArgument);
        for (size_t i = kFirstRouteArgument; i < args.size(); ++i) bytes.push_back(static_cast<uint8_t>(args[i]));
    }
    return bytes;
}

void TLcfMoveRoute::Clear()
{
    TCatalogBaseItem::Clear();
    // Both lists are emptied so that a reused route keeps no commands or bytes from before.
    Commands.clear();
    RouteData.clear();
}

const TCatalogLayout& TLcfMoveRoute::Layout() const
{
    using T = TLcfMoveRoute;
    // Chunks 11 and 12 go through the custom pairs below. Repeat's value of true is the only
    // boolean given as true.
    static const TCatalogLayout layout{
        CustomChunk<&T::LoadRouteCount, &T::SaveRouteCount>(11),
        CustomChunk<&T::LoadRouteBlock, &T::SaveRouteBlock>(12),
        Chunk<&T::Repeat>(21).SetBoolean(true),
        Chunk<&T::SkipBlocked>(22).SetBoolean(false),
    };
    return layout;
}

// The count chunk only repeats the block's length; the block itself is what counts.
void TLcfMoveRoute::LoadRouteCount(TStream&, int32_t) {}

bool TLcfMoveRoute::SaveRouteCount(TStream& body) const
{
    // An empty block writes no count and reports false.
    if (RouteData.empty()) return false;
    WriteBerInteger(body, static_cast<int32_t>(RouteData.size()));
    return true;
}

void TLcfMoveRoute::LoadRouteBlock(TStream& stream, int32_t length)
{
    std::vector<uint8_t> scratch;
    // scratch is kept alive through the decode because the returned view may refer to it.
    DecodeMoveRoute(stream.ReadView(static_cast<size_t>(length), scratch), Commands);
}

bool TLcfMoveRoute::SaveRouteBlock(TStream& body) const
{
    // RouteData is written as it stands. SaveToStream refreshes it from Commands before this runs.
    body.WriteBuffer(RouteData);
    return true;
}

void TLcfMoveRoute::SaveToStream(TStream& stream) const
{
    // Encoding first makes the count and block chunks match the current Commands; EncodeRoute
    // rewrites RouteData even though this method is const.
    EncodeRoute();
    TCatalogBaseItem::SaveToStream(stream);
}

void TLcfMoveRoute::DecodeRoute() { DecodeMoveRoute(RouteData, Commands); }

void TLcfMoveRoute::EncodeRoute() const { EncodeMoveRoute(Commands, RouteData); }

void TLcfMoveRoute::SetRouteData(std::span<const uint8_t> bytes)
{
    // The bytes are copied and then decoded, so RouteData and Commands describe the same route.
    RouteData.assign(bytes.begin(), bytes.end());
    DecodeRoute();
}

bool TLcfMoveRoute::SameCodes(const TLcfMoveRoute& other) const
{
    // Only the count and the codes are compared, not the operands, so two routes each holding one
    // switch-on of different switches compare equal.
    if (Commands.size() != other.Commands.size()) return false;
    for (size_t i = 0; i < Commands.size(); ++i)
        if (Commands[i].Code != other.Commands[i].Code) return false;
    return true;
}

}  // namespace lumina
