// Compiled as part of the platform library: the RTF library below it is in reach.
#include "platform/rtf/document_file.h"
