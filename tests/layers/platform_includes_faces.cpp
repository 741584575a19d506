// Compiled as part of the platform library: the font faces library below it is in reach.
#include "platform/faces/font_faces.h"
