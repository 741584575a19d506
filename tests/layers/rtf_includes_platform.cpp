// Compiled as part of the RTF library: the platform layer above it must be out of reach.
#include "platform/font.h"
