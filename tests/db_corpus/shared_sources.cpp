// The corpus reader and the schema fixture of the translator's tests, shared with this pass.
#include "../jetsql/corpus.cpp"
#include "../jetsql/testdb.cpp"
