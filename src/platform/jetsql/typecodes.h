#pragma once
// The field type codes, as the Jet engine reports them: one definition for the database layer, which reports them
// for each field, and the SQL translator below it, which reads them from the schema it is given.

namespace dao {

enum DataType {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbMemo = 12,
};

}  // namespace dao
