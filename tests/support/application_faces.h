#pragma once

class FontFaces;

namespace testsupport {

// The font faces of the test program's application object, made by the entry point of the test programs of
// controls and windows.
FontFaces& ApplicationFaces();

} // namespace testsupport
