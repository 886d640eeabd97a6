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

// A text that is not a .reg file: the message says why, at the 1-based line of the file.
struct RegFileError : Status<> {
    RegFileError(int line, QString message) : Status{Failure::Failed, std::move(message)}, line(line) {}
    int line;
};

using RegFileParse = Result<RegFileDocument, RegFileError>;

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
