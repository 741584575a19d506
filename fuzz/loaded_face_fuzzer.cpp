// libFuzzer target for a font file the user loads: each input is written to a file and read as the loaded
// list reads it once Qt has registered it: its faces opened (the first, and the second as in a collection),
// the names the list shows and sorts by (the Windows family, the family and style, bold and italic), and the
// tables read of it. Every table is bytes the file holds, or unpacks to within what the face may hold.
#include "face_input.h"
#include "platform/faces/open_face.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray& facePath = WriteFaceInput(data, size);

    const std::size_t allowed = FreeTypeLibrary::kFaceMemoryAllowance + FreeTypeLibrary::kFaceMemoryPerFileByte * size;
    for (const int index : {0, 1}) {
        const FaceFile face{facePath, index};
        OpenFacePtr open = OpenFaceFile(FaceLibrary(), face);
        if (!open)
            continue;
        const NamedFace named = NamesOf(*open, face);
        Check(named.file.path == facePath && named.file.index == index);
        Check(named.name.size() <= qsizetype(size)); // each character from a byte of the file at least
        for (const char* tag : {"head", "name", "OS/2", "cmap", "hhea", "maxp", "post", "GSUB"})
            Check(std::size_t(TableOf(*open, tag).size()) <= allowed);
    }
    return 0;
}
