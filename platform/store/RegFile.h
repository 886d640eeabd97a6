// The ".reg" text format ("Windows Registry Editor Version 5.00"): reading, writing,
// and moving a document into or out of the registry store. Import and export stream: the
// reader takes its device a chunk at a time and the writer hands out the text key by key, so
// that a file of any size is never held whole.
#pragma once

#include "platform/store/Registry.h"

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QIODevice;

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

// One entry of a .reg text in file order: a key line (its values left empty), or a value
// of the key line before it.
using RegFileEntry = std::variant<RegFileKey, RegFileValue>;

// Reads a .reg text from a device entry by entry: UTF-16LE/BE with byte-order mark (as the
// registry editor writes it) or UTF-8 (with or without mark), LF or CR LF. It holds one
// chunk of the device and the entry being read, never the whole text.
class RegFileReader {
public:
    // What is asked of the device at a time: large enough that reading costs little beside
    // parsing, small beside any file worth streaming.
    static constexpr qint64 kChunkBytes = 64 * 1024;

    explicit RegFileReader(QIODevice &in, qint64 chunkBytes = kChunkBytes);
    ~RegFileReader();
    RegFileReader(const RegFileReader &) = delete;
    RegFileReader &operator=(const RegFileReader &) = delete;

    // The next entry; nothing at the end of the text or at the first error (a text that is
    // not a .reg file, or a device that cannot be read), which error() then names.
    std::optional<RegFileEntry> next();
    const std::optional<RegFileError> &error() const { return m_error; }

private:
    class Parser;
    std::unique_ptr<Parser> m_parser;
    std::optional<RegFileError> m_error;
};

// Reads a whole document from bytes, as RegFileReader does. Stops at the first error,
// naming its line.
RegFileParse parseRegFile(const QByteArray &bytes);

// Receives the text of an export piece by piece; false stops the export (a write failed).
using RegTextSink = std::function<bool(const QByteArray &)>;

// Writes the document as UTF-8 text, long hex data wrapped with "\" continuations.
QByteArray formatRegFile(const RegFileDocument &document);

// Applies the document to the store in one transaction: all of it or, on an error,
// nothing. *failedLine, when given, gets the line of the entry that failed.
RegStatus importRegFile(Registry &store, const RegFileDocument &document, int *failedLine = nullptr);
// Applies each entry as the reader yields it, all in one transaction: all of it or, on an
// error of the store or of the text, nothing. A text error returns InvalidArgument with the
// reader's message (reader.error() has it too). applied, when given, sees each key line once
// it is applied.
RegStatus importRegFile(Registry &store, RegFileReader &reader, int *failedLine = nullptr,
                        const std::function<void(const RegFileKey &)> &applied = {});

// The key at hive/path and every key below it, values in creation order (hive roots
// appear only when they hold values). NotFound when the key does not exist.
RegStatus exportRegFile(Registry &store, HKEY hive, const QString &path, RegFileDocument &document);
// Both hives.
RegStatus exportRegFile(Registry &store, RegFileDocument &document);
// The same, written to the sink key by key while the store is read, in one read
// transaction. Nothing reaches the sink before the first key is read, so a missing key or
// a store that cannot be read writes nothing; a failure further on stops the text there.
RegStatus exportRegFile(Registry &store, HKEY hive, const QString &path, const RegTextSink &sink);
RegStatus exportRegFile(Registry &store, const RegTextSink &sink);

// "HKEY_CURRENT_USER\Software\Quorvel" into hive and path; nothing for an unknown hive.
std::optional<std::pair<HKEY, QString>> parseKeyName(QStringView fullName);

} // namespace quorvel::platform
