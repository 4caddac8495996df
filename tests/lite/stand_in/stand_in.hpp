// A stand-in for the main library: each export records how it was called and
// answers the result a test chose. The test reaches these two functions
// through the library that loaded the stand-in.
#pragma once

#include <string>
#include <vector>

struct StandInCall {
    std::string function;
    const void* book = nullptr;
    std::string text;          // the argument text, when the export takes one
    std::vector<int> numbers;  // the int arguments, in order
    const void* output = nullptr;
};

// Forgets the calls so far; from now on every export returns `result`.
extern "C" __attribute__((visibility("default"))) void stand_in_answer(int result);
extern "C" __attribute__((visibility("default"))) const std::vector<StandInCall>* stand_in_calls();
