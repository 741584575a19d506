#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

class FreeTypeLibrary;

// What the face targets share: a FreeType library for the whole run, and the file each input is written to
// (in TMPDIR, gone with the run), opened as the program opens a face file.
FreeTypeLibrary& FaceLibrary();
const QByteArray& WriteFaceInput(const std::uint8_t* data, std::size_t size);

// A finding: the process stops as a crash would.
void Check(bool condition);
