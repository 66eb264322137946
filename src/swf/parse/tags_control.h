#pragma once
// Control and metadata tags. Where a later tag version only adds fields, one
// struct carries them all with a `version` member (DefineShape covers DefineShape2..4).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "swf/parse/records.h"

namespace swf {

struct End {
    bool operator==(const End&) const = default;
};
struct ShowFrame {
    bool operator==(const ShowFrame&) const = default;
};

struct SetBackgroundColor {
    Rgba color;
    bool operator==(const SetBackgroundColor&) const = default;
};

struct FileAttributes {
    bool useDirectBlit = false, useGpu = false, hasMetadata = false, actionScript3 = false,
         useNetwork = false;
    bool operator==(const FileAttributes&) const = default;
};

struct FrameLabel {
    std::string name;
    bool namedAnchor = false;
    bool operator==(const FrameLabel&) const = default;
};

struct Metadata {
    std::string xml;
    bool operator==(const Metadata&) const = default;
};

struct ScriptLimits {
    uint16_t maxRecursionDepth = 256;
    uint16_t scriptTimeoutSeconds = 15;
    bool operator==(const ScriptLimits&) const = default;
};

struct SetTabIndex {
    uint16_t depth = 0, tabIndex = 0;
    bool operator==(const SetTabIndex&) const = default;
};

struct ExportAssets {
    std::vector<std::pair<uint16_t, std::string>> assets;  // character id, export name
    bool operator==(const ExportAssets&) const = default;
};

// ImportAssets and ImportAssets2 (version 2 adds two reserved bytes).
struct ImportAssets {
    uint8_t version = 1;
    std::string url;
    std::vector<std::pair<uint16_t, std::string>> assets;
    bool operator==(const ImportAssets&) const = default;
};

struct DefineSceneAndFrameLabelData {
    std::vector<std::pair<uint32_t, std::string>> scenes;  // first frame, name
    std::vector<std::pair<uint32_t, std::string>> labels;  // frame, label
    bool operator==(const DefineSceneAndFrameLabelData&) const = default;
};

// DoABC / the older code 72: ActionScript 3 bytecode. We never run it; its
// presence is what makes a movie "AS3" for the notice.
struct DoABC {
    uint32_t flags = 0;
    std::string name;
    std::vector<uint8_t> abc;
    bool operator==(const DoABC&) const = default;
};

struct DefineScalingGrid {
    uint16_t characterId = 0;
    Rect splitter;
    bool operator==(const DefineScalingGrid&) const = default;
};

}  // namespace swf
