// Compiled as part of the windows library: the platform below it is in reach.
#include "platform/list_box.h"
