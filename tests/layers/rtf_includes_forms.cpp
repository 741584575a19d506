// Compiled as part of the RTF library: the windows must be out of reach.
#include "app/Unit1.h"
