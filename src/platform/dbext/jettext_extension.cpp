// The loadable SQLite extension "jettext": registers the program's text order on a connection of another
// SQLite tool, e.g. in the sqlite3 shell:
//
//     .load <program folder>/jettext
//
// The program declares its text columns with this order, so without it such a tool cannot sort or compare
// them, nor check or write the indexes on them.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/db/collation.h"

extern "C" __attribute__((visibility("default"))) int sqlite3_jettext_init(sqlite3* db, char** error,
                                                                           const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    int rc = sqlite3_create_collation_v2(db, dao::detail::kTextOrderName, SQLITE_UTF16_ALIGNED, nullptr,
                                         dao::detail::jetTextCollation, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, dao::detail::kTextOrderName, SQLITE_UTF8, nullptr,
                                         dao::detail::jetTextCollationUtf8, nullptr);
    if (rc != SQLITE_OK && error)
        *error = sqlite3_mprintf("cannot register the collation %s", dao::detail::kTextOrderName);
    return rc;
}
