// Compiled as part of the platform library: the windows above it must be out of reach.
#include "sample/Unit2.h"
