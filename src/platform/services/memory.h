#pragma once

// Gives the system back the pages the program's heaps hold free: those of the list of every face that Qt
// fills its font database from, among others, once the windows have shown. Where the C library cannot
// say, nothing.
void ReturnFreeMemory();
