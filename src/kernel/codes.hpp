// Every result code of the library in one vocabulary: the codes the exports
// return, the platform's named results, and the internal results that never
// leave the library (0 is success everywhere).
#pragma once

namespace tova {

enum Code : int {
    kOk = 0,
    // Returned by the exports.
    kFailed = -1,
    kNoMemory = -2,
    kBadArgument = -3,
    kUnsupportedFile = -4,
    kCannotOpen = -101,
    kCannotWriteTemp = -103,
    kNoSuchSheet = -801,
    kNotFound = -801,          // a search found no cell holding its text
    kNoCurrentSheet = -901,
    kNoSuchRow = -902,
    kNoSuchColumn = -903,
    kDoesNotFit = -909,
    kPasswordProtected = -910,
    // Results of the platform and the lower layers, mapped before they reach a caller.
    kTooLong = -9,             // a text or table does not fit its limit
    kReadFailed = -102,        // a file or memory file read short
    kBadPosition = -104,       // a seek outside the file, or no buffer to read into
    kEntryWriteFailed = -105,  // a package entry could not be written
    // Internal results.
    kNothing = 1403,           // no more tokens, an empty value
    kOpenQuote = 1404,         // a quoted statement value the text ends inside
    kGrowFailed = 1234,        // a memory file could not grow
    kProtectedXls = 1002,      // an .xls file carries a password
    kTooManyCells = 1405,      // a change of a rectangle would make more cells than one may
};

}  // namespace tova
