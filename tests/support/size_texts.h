#pragma once

// Texts typed into a size box, from an emptied box to a number beyond 32 bits, and what each gives.
struct SizeText {
    const char* text;
    const char* error; // nullptr: the size is taken
    int size;          // the size afterwards, starting from 16
    const char* row5;  // the information panel's size and height rows afterwards
    const char* row6;
};

inline constexpr SizeText kSizeTexts[] = {
    {"", "'' n'est pas une valeur entière correcte.", 16, "10", "-13"},
    {"0", nullptr, 0, "0", "0"},
    {"100", nullptr, 100, "100", "-133"},
    {"2147483647", nullptr, 2147483647, "1500", "-2000"},
    {"2147483648", "'2147483648' n'est pas une valeur entière correcte.", 2147483647, "1500", "-2000"},
};
