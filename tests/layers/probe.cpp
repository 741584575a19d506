// Compiled as part of one library, with the header of another library to reach (see CMakeLists.txt).
#include PROBE_HEADER
