// Numbered files and line I/O: a file service for callers that name their
// files by number, a thin layer over BufferedFile (buffered_file.hpp). The
// program does not use it and does not link it: the split engine holds File
// objects itself (services/file.hpp).
//
// Files opened with open_file are named by a FileNumber in one process-wide
// table; read_line, write_line and is_at_end work on those numbers. The
// whole-file operations take a path and never touch the table. Paths are
// texts in code page 936, handed to the platform unchanged (on Windows
// converted to UTF-16 with that code page). Bytes pass through
// unchanged: the only translation is the line end, CR LF after every line
// written, LF (with one CR before it dropped) ending every line read.
//
// Failures are reported by the results the callers expect (0, false, an empty
// text or byte array); no operation shows anything or ends the program, and
// every error the platform reports is caught inside the operation. Besides,
// each failure is kept with the operation, the path and the system's reason:
// file_error() for a number, close_file() when it closes one, and
// last_file_error() for the operations that take a path.
//
// Every operation may be called from any thread. Operations on one number
// run one at a time, each whole; a number closed while another thread uses
// it simply stops being open for that thread.
//
// Reading and writing are buffered: each open file has one block that holds
// either the bytes read ahead of the position or the bytes written behind
// it. Callers see the same results and positions as if every byte went to
// the file at once: the block is written out when it is full, when the file
// is closed, before the file is read, and whenever another number of this
// process is open on the same file. Two numbers on one file see each other's
// writes. Another process sees written bytes once they are flushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/file_error.hpp"

namespace cjb {

// Names one open file for as long as it stays open; never 0. The value means
// nothing else: callers store it and pass it back. Once closed, a value may
// be handed out again by a later open_file.
using FileNumber = std::int32_t;

// What open_file may do with the file, and what happens when it is missing or
// present. The position starts at 0 in every mode.
enum class AccessMode : std::int32_t {
    read = 1,                       // existing file only; read
    write = 2,                      // existing file only; write, content kept
    read_write = 3,                 // existing file only; read and write, content kept
    create_write = 4,               // created when missing, emptied when present; write
    open_or_create_write = 5,       // created when missing, content kept; write
    open_or_create_read_write = 6,  // created when missing, content kept; read and write
};

// What other opens of the same file, in this process or another, may do while
// this open lasts. An open fails when an open already in place does not allow
// its access, or holds an access that its sharing mode does not allow.
enum class SharingMode : std::int32_t {
    read_write = 1,  // others may read and write
    write = 2,       // others may write, not read
    read = 3,        // others may read, not write
    none = 4,        // others may neither read nor write
};

// Who opened a file: the files of one owner are closed together by
// close_all_files(owner). FileOwner::none owns the files opened without one.
enum class FileOwner : std::uint64_t { none = 0 };

// The whole content of the file, read with other opens allowed to read but not
// to write. Empty when the file is missing, cannot be opened that way (it is
// held open with write access, or is a folder), is empty, cannot be read, or
// is larger than the memory available for it.
std::string read_whole_file(std::string_view path);

// Creates the file, or empties it when present, and writes the contents one
// after the other. The file is opened with no sharing at all: while any other
// open of it is in place, or when it is read-only or the path is bad, nothing
// changes and the result is false. False too when a write or the close fails;
// the file then holds what was written until the failure.
bool write_whole_file(std::string_view path, std::initializer_list<std::string_view> contents);

// Opens a file as the two modes say and enters it in the table. 0 when the
// path is empty, a mode is out of range, or the platform refuses (a missing
// file in modes 1 to 3, a folder, a read-only file for writing, a sharing
// conflict, a bad path); nothing enters the table then.
FileNumber open_file(std::string_view path, AccessMode access = AccessMode::read_write,
                     SharingMode sharing = SharingMode::read_write,
                     FileOwner owner = FileOwner::none);

// Writes out what is buffered, closes the file and takes the number out of the
// table. A number that is not open: nothing happens. Returns the first
// failure seen on the number while it was open (the final write and the
// close included), for a caller that wants to know; callers may ignore it.
std::optional<FileError> close_file(FileNumber number);

// Closes the files of `owner` that are open now, as close_file does. Returns
// their failures.
std::vector<FileError> close_all_files(FileOwner owner);

// Closes every file in the table, whoever opened it, writing out what is
// buffered: the end-of-program clean-up. A user of the service that must
// close only its own files uses close_all_files(owner) (FileScope).
std::vector<FileError> close_all_files();

// The next line, from the position up to the next LF, which is consumed; one
// CR before the LF (or before the end of the file) is dropped. A line may
// hold any other byte, NUL and Ctrl-Z included, and has no limit but memory.
// Empty for an empty line, at the end of the file, for a number that is not
// open, and after a read error (which moves the position to the end of the
// file, so that is_at_end then reports the end).
std::string read_line(FileNumber number);

// The same, into `line`, whose memory is reused: a loop that reads every line
// into one text allocates only for a line longer than any before it.
void read_line(FileNumber number, std::string& line);

// Writes each text, all of its bytes, followed by CR LF, at the position,
// which moves past them. True when everything was written (or taken into the
// file's block, to be written with it). False for a number that is not open
// or when a write fails; the position then goes back to where the call
// began, and bytes that reached the file before the failure stay there.
bool write_line(FileNumber number, std::initializer_list<std::string_view> texts);
bool write_line(FileNumber number, std::string_view text);

// Reads up to `size` bytes at the position into `out` and moves the position
// past them, for callers that find the line ends themselves. The count; 0 at
// the end of the file and for a number that is not open; -1 when the read
// fails (file_error then tells why).
std::int64_t read_bytes(FileNumber number, char* out, std::size_t size);

// Writes all of `bytes` at the position, as write_line does, with no line end
// added. A piece as large as the block or larger goes to the file directly.
bool write_bytes(FileNumber number, std::string_view bytes);

// The length of the file open on `number`, in bytes: -1 when the number is
// not open or the file cannot be measured (file_error then tells why).
std::int64_t file_length(FileNumber number);

// True when the position is at or past the file's end, when the number is not
// open, or when the file cannot be measured. With the text-end check, also
// true when the byte at the position is NUL or Ctrl-Z (0x1A), or cannot be
// read.
bool is_at_end(FileNumber number, bool text_end_check = false);

// The first failure seen on an open number (a read, a write, a measure), or
// none. Failures stay until the number is closed.
std::optional<FileError> file_error(FileNumber number);

// Why the last open_file, read_whole_file or write_whole_file on this thread
// failed, when the platform refused it; none after a success.
std::optional<FileError> last_file_error();

// "<operation> <path>: <reason>", for a message.
std::string describe(const FileError& error);

// True when `path` names an existing file or folder, or, when its last part
// holds * or ?, when any entry of that folder matches it. False for the
// empty path.
bool file_exists(std::string_view path);

// The files of one owner, usually one split job: files opened through the
// scope belong to it, close_all() closes them and no others, and the scope
// closes what is still open when it ends.
class FileScope {
public:
    FileScope();
    ~FileScope();
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

    FileOwner owner() const { return owner_; }

    FileNumber open_file(std::string_view path, AccessMode access = AccessMode::read_write,
                         SharingMode sharing = SharingMode::read_write) {
        return cjb::open_file(path, access, sharing, owner_);
    }

    std::vector<FileError> close_all() { return close_all_files(owner_); }

private:
    FileOwner owner_;
};

}  // namespace cjb
