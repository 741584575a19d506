// Compiled as part of the font faces library: the platform layer above it must be out of reach.
#include "platform/font.h"
