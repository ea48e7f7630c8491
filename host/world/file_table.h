// file_table.h - the files the modules open below the simulator's folders,
// and the scenario line streams the World hands their callbacks.
//
// A module names a file relative to a root folder (<root>, <root>/Config or
// <root>/Scenarios) with '\' (or '/') between the parts.  A name that is
// empty, longer than 1024 characters, absolute, carries a drive or stream
// (':'), or whose ".." parts would leave the folder is refused: the module
// gets a null handle, and every later call with it does nothing; so does a
// name that is not a regular file (a folder, a device, a pipe).  Writing
// and appending create the missing folders below the root.
//
// A scenario stream is one vessel's block of scenario lines, read by
// clbkLoadStateEx or written by clbkSaveState; the World opens and closes
// it around the callback.
#ifndef VHOST_FILE_TABLE_H
#define VHOST_FILE_TABLE_H

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "calls/call_log.h"
#include "vessel_api.h"

namespace vhost {

class FileTable {
public:
    // rootDir: the simulator root.
    explicit FileTable(std::string rootDir);
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    // ---- Files --------------------------------------------------------------

    // Null when the name is refused or the file cannot be opened.
    FILEHANDLE Open(const char* fname, FileAccessMode mode, PathRoot root);
    // Closes a file from Open; scenario streams, unknown and null handles
    // are left alone.
    void Close(FILEHANDLE f);
    // Item "name = value" of a file opened for reading (name without regard
    // to case, the first such line): true, and val set, only when the item
    // exists and its value is a finite number.
    bool ReadItemFloat(FILEHANDLE f, const char* item, double& val);
    // Writes line, or "item = string", and a line break to a file opened for
    // writing or appending.
    void WriteLine(FILEHANDLE f, const char* line);
    void WriteItem(FILEHANDLE f, const char* item, const char* string);

    // ---- Scenario streams -------------------------------------------------------

    // A stream reading lines, or (write) collecting written lines.
    FILEHANDLE NewStream(std::vector<std::string> lines, bool write);
    // A stream reading the caller's lines without a copy of them: they must
    // stay as they are until the stream is closed.
    FILEHANDLE NewStreamOver(const std::vector<std::string>& lines);
    // The next line of a read stream, valid until the next call on it;
    // false at the end or for anything else.
    bool ReadStreamLine(FILEHANDLE f, char*& line);
    // Appends a line to a write stream.
    void WriteStreamLine(FILEHANDLE f, std::string line);
    // The lines a write stream collected; the stream is closed.
    std::vector<std::string> CloseStream(FILEHANDLE f);
    bool IsWriteStream(FILEHANDLE f) const;

    // Every file and stream closed.
    void CloseAll();

    // A file handle as a tagged value: file, null or unknown.
    Arg Describe(FILEHANDLE f) const;

private:
    struct Entry;
    Entry* Find(FILEHANDLE f) const;

    std::string root_;
    std::unordered_map<const void*, std::unique_ptr<Entry>> files_;
};

}  // namespace vhost

#endif  // VHOST_FILE_TABLE_H
