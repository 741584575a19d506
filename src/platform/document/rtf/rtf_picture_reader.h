#pragma once

#include "platform/document/rtf/rtf_tokenizer.h"

#include <QByteArray>
#include <QTextImageFormat>

#include <cstddef>
#include <optional>

class QTextDocument;

namespace rtf {

// The picture of a \pict group: its kind, its goal size and scale, and its bytes, written as hex
// digits or as \bin data. It becomes an image of the document when its group ends.
class PictureReader {
public:
    // Png and Jpeg are drawn; Unsupported (metafiles, Mac PICT, device bitmaps) keeps its place as an
    // empty frame of its goal size; Other (no kind given) is dropped.
    enum Kind { Other, Png, Jpeg, Unsupported };

    // A \pict group opens, `depth` groups deep.
    void begin(std::size_t depth);
    bool reading() const { return m_depth != 0; }
    // Whether the group that ends, `depth` groups deep, is the picture's.
    bool endsWith(std::size_t depth) const { return reading() && depth == m_depth; }

    // Handlers of the picture's control words.
    void onKind(const Token&, int kind);
    void onGoal(const Token& token, int vertical);
    void onScale(const Token& token, int vertical);

    void appendHexDigits(QByteArrayView text);
    void appendBinary(QByteArrayView data) { m_data.append(data); }

    // Ends the picture: the image to insert, whose resource is added to `document`, or none when
    // there is nothing to show.
    std::optional<QTextImageFormat> finish(QTextDocument& document);

private:
    std::optional<QTextImageFormat> emptyFrame(QTextDocument& document) const;

    std::size_t m_depth = 0; // of the group that holds \pict; 0 when none is open
    Kind m_kind = Other;
    QByteArray m_data;
    int m_pendingNibble = -1;
    int m_width = 0, m_height = 0; // \picwgoal, \pichgoal in twips
    int m_scaleX = 100, m_scaleY = 100;
    int m_count = 0; // pictures drawn so far, which name their resources
};

} // namespace rtf
