/*
 * Declares the status codes the engine returns and the lookup of their messages. Each code's
 * number is set explicitly, and that number is also the index into the message table in
 * result.cpp, so values must never be renumbered.
 */
#pragma once

#include <cstdint>

namespace dbf {

// Result code of every engine routine: 0 success, 1..61 a failure with its English message.
enum class Result : std::uint8_t {
    // Ok is the only success value; ResultMessage gives it an empty text.
    Ok = 0,
    AccessDenied = 1,
    CannotOpenFile = 2,
    CannotSeekFile = 3,
    CannotReadFile = 4,
    CannotCreateFile = 5,
    CannotWriteFile = 6,
    DuplicateTableName = 7,
    DuplicateUserName = 8,
    DuplicateFieldName = 9,
    DuplicateAutoincField = 10,
    DuplicateIndexName = 11,
    ObjectNotFound = 12,
    DatabaseFileNotFound = 13,
    TableNotFound = 14,
    RecordNotFound = 15,
    FieldNotFound = 16,
    BlockNotFound = 17,
    IndexNotFound = 18,
    DeletedRecord = 19,
    TableIsReadOnly = 20,
    FieldIsReadOnly = 21,
    NotSufficientTableRights = 22,
    InvalidKeyword = 23,
    TableIsBusy = 24,
    ObjectIsLocked = 25,
    NotABlobField = 26,
    NotACurrentRecord = 27,
    IndexOpened = 28,
    BeginOfFile = 29,
    EndOfFile = 30,
    BeginOfBlob = 31,
    EndOfBlob = 32,
    TooManyTables = 33,
    TooManyUsers = 34,
    TooManyProcs = 35,
    TooManyChecks = 36,
    TooManyFields = 37,
    TooManyIndexes = 38,
    DatabaseClosed = 39,
    TableCrypted = 40,
    InvalidObject = 41,
    InvalidHandle = 42,
    InvalidDatabaseHandle = 43,
    InvalidFilterHandle = 44,
    InvalidParameter = 45,
    InvalidBookmark = 46,
    InvalidBlobOffset = 47,
    InvalidDatabaseFile = 48,
    InvalidDatabaseVersion = 49,
    InvalidChecksum = 50,
    InvalidDatabaseUser = 51,
    InvalidTableName = 52,
    InvalidUserName = 53,
    InvalidFieldType = 54,
    InvalidFieldName = 55,
    InvalidFieldSize = 56,
    InvalidBlock = 57,
    InvalidExpression = 58,
    InvalidEncryption = 59,
    UnknownIdentifier = 60,
    // This is the highest code; kResultCodeCount below must stay one more than it.
    UnexpectedIdentifier = 61,
};

// Both the size of the message table and the bound ResultMessage checks against: codes run 0..61,
// so 62. Because Result is one byte, values 62..255 can still be cast in, and this bound catches
// them.
inline constexpr int kResultCodeCount = 62;

// English message of a code; "" for 0 and for values outside 1..61.
const char* ResultMessage(Result code);

}  // namespace dbf
