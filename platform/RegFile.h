// The ".reg" text format ("Windows Registry Editor Version 5.00"): reading, writing,
// and moving a document into or out of the registry store.
#pragma once

#include "platform/Registry.h"

#include <optional>
#include <vector>

namespace quorvel::platform {

struct RegFileValue {
    RegValue value;       // name "" is the default value ("@")
    bool remove = false;  // "name"=-
    int line = 0;
};

struct RegFileKey {
    HKEY hive = HKEY_CURRENT_USER;
    QString path;         // below the hive, components joined by "\"
    bool remove = false;  // [-KEY]
    int line = 0;
    std::vector<RegFileValue> values;
};

struct RegFileDocument {
    std::vector<RegFileKey> keys;
};

struct RegFileError {
    int line = 0;  // 1-based line of the file
    QString message;
};

struct RegFileParse {
    RegFileDocument document;
    std::optional<RegFileError> error;
};

// Reads a file's bytes: UTF-16LE with byte-order mark (as the registry editor writes it)
// or UTF-8 (with or without mark). Stops at the first error, naming its line.
RegFileParse parseRegFile(const QByteArray &bytes);

// Writes the document as UTF-8 text, long hex data wrapped with "\" continuations.
QByteArray formatRegFile(const RegFileDocument &document);

// Applies the document to the store in one transaction: all of it or, on an error,
// nothing. *failedLine, when given, gets the line of the entry that failed.
RegStatus importRegFile(Registry &store, const RegFileDocument &document, int *failedLine = nullptr);

// The key at hive/path and every key below it, values in creation order (hive roots
// appear only when they hold values). NotFound when the key does not exist.
RegStatus exportRegFile(Registry &store, HKEY hive, const QString &path, RegFileDocument &document);
// Both hives.
RegStatus exportRegFile(Registry &store, RegFileDocument &document);

// "HKEY_CURRENT_USER\Software\Quorvel" into hive and path; nothing for an unknown hive.
std::optional<std::pair<HKEY, QString>> parseKeyName(const QString &fullName);

} // namespace quorvel::platform
