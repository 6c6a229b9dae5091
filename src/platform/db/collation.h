#pragma once
// The program's text order, JETTEXT: Russian alphabetical, letter case ignored, ё sorted with е.
//
// This one source orders the texts of the program's database layer and of the loadable SQLite extension
// laid beside the program (so that the sqlite3 shell and other SQLite tools can sort, compare and check
// the program's files): an index built by one is read the same way by the other.
#include <QtGlobal>

namespace dao::detail {

// The name under which the order is registered on a connection; text columns are declared with it.
inline constexpr char kTextOrderName[] = "JETTEXT";

// Compares two UTF-16 texts: < 0, 0, > 0.
int compareUtf16(const char16_t* a, qsizetype na, const char16_t* b, qsizetype nb);

// The same as an SQLite collation callback on UTF-16 texts (lengths in bytes); registered with
// SQLITE_UTF16_ALIGNED.
int jetTextCollation(void*, int na, const void* a, int nb, const void* b);

// The same order on UTF-8 texts as the engine stores them (lengths in bytes): the texts read as the UTF-16 units the
// engine's own translation gives them, so that both forms order every text alike. Registered with SQLITE_UTF8 beside
// the UTF-16 form, it spares the engine translating both texts of each comparison of a sort or an index search.
int compareUtf8(const unsigned char* a, qsizetype na, const unsigned char* b, qsizetype nb);
int jetTextCollationUtf8(void*, int na, const void* a, int nb, const void* b);

}  // namespace dao::detail
