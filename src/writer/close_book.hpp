// Closing a book: saving it, then releasing everything it holds.
#pragma once

#include "tova_api.h"

namespace tova::writer {

// With SAVE as the list's last action, saves the book (a new package, or an
// update of the package it came from) and releases it; a failed save leaves
// the book open with its message. Without SAVE the book is released unsaved.
int close_book(XLS_BOOK& book, const char* list);

}  // namespace tova::writer
