#pragma once

// The styles of a font that choose its face: bold and italic.
struct TFontStyles {
    bool bold = false;
    bool italic = false;
    bool operator==(const TFontStyles&) const = default;
};
