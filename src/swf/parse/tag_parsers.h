#pragma once
// Internal: one reader function per tag kind. Each reads from a ByteReader that is
// already bounded to the tag body and throws ReadFailure on bad data.

#include <cstdint>

#include "swf/parse/byte_reader.h"
#include "swf/parse/limits.h"
#include "swf/parse/tag.h"

namespace swf::detail {

struct TagContext {
    uint8_t swfVersion = 0;
    const Limits* limits = nullptr;
    int nesting = 0;  // DefineSprite depth
};

// Control / metadata
SetBackgroundColor readSetBackgroundColor(ByteReader& r);
FileAttributes readFileAttributes(ByteReader& r);
FrameLabel readFrameLabel(ByteReader& r);
Metadata readMetadata(ByteReader& r);
ScriptLimits readScriptLimits(ByteReader& r);
SetTabIndex readSetTabIndex(ByteReader& r);
ExportAssets readExportAssets(ByteReader& r);
ImportAssets readImportAssets(ByteReader& r, uint8_t version);
DefineSceneAndFrameLabelData readDefineSceneAndFrameLabelData(ByteReader& r);
DoABC readDoABC(ByteReader& r, bool withHeader);
DefineScalingGrid readDefineScalingGrid(ByteReader& r);
DoAction readDoAction(ByteReader& r);
DoInitAction readDoInitAction(ByteReader& r);

// Display list
PlaceObject readPlaceObject(ByteReader& r, uint8_t version, const TagContext& ctx);
RemoveObject readRemoveObject(ByteReader& r, uint8_t version);
std::vector<Filter> readFilterList(ByteReader& r);

// Shapes
FillStyle readFillStyle(ByteReader& r, int shapeVersion);
LineStyle readLineStyle(ByteReader& r, int shapeVersion);
StyleTable readStyleTable(ByteReader& r, int shapeVersion, const Limits& limits);
// SHAPEWITHSTYLE when withStyles, otherwise a glyph SHAPE.
Shape readShape(ByteReader& r, int shapeVersion, bool withStyles, const Limits& limits);
DefineShape readDefineShape(ByteReader& r, uint8_t version, const TagContext& ctx);
DefineMorphShape readDefineMorphShape(ByteReader& r, uint8_t version, const TagContext& ctx);

// Bitmaps
JPEGTables readJPEGTables(ByteReader& r);
DefineBits readDefineBits(ByteReader& r, uint8_t version);
DefineBitsLossless readDefineBitsLossless(ByteReader& r, uint8_t version);

// Text
DefineFont readDefineFont(ByteReader& r, const TagContext& ctx);
DefineFontInfo readDefineFontInfo(ByteReader& r, uint8_t version);
DefineFont2 readDefineFont2(ByteReader& r, uint8_t version, const TagContext& ctx);
DefineFontName readDefineFontName(ByteReader& r);
CSMTextSettings readCSMTextSettings(ByteReader& r);
DefineText readDefineText(ByteReader& r, uint8_t version, const TagContext& ctx);
DefineEditText readDefineEditText(ByteReader& r);

// Buttons
DefineButton readDefineButton(ByteReader& r, uint8_t version);
DefineButtonCxform readDefineButtonCxform(ByteReader& r);

// Sound
SoundInfo readSoundInfo(ByteReader& r);
DefineSound readDefineSound(ByteReader& r);
StartSound readStartSound(ByteReader& r, uint8_t version);
SoundStreamHead readSoundStreamHead(ByteReader& r, uint8_t version);
SoundStreamBlock readSoundStreamBlock(ByteReader& r);
DefineButtonSound readDefineButtonSound(ByteReader& r);

// Video
DefineVideoStream readDefineVideoStream(ByteReader& r);
VideoFrame readVideoFrame(ByteReader& r);

// Sprites (recursive: parses the inner tag list)
DefineSprite readDefineSprite(ByteReader& r, const TagContext& ctx,
                              std::vector<ParseError>& errors);

// The tag loop shared by the movie and by sprites. Stops at End or the end of data.
// Returns true when an End tag was seen.
bool readTagList(ByteReader& r, const TagContext& ctx, std::vector<Tag>& out,
                 std::vector<ParseError>& errors);

}  // namespace swf::detail
