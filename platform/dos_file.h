// Files opened by DOS path, with the DOS ways of opening them, buffered so
// that walking a file record by record costs few system calls. Every failure
// goes to ReportFailure with its DOS code; when the handler returns, the
// operation has no effect and returns false.
#ifndef PLATFORM_DOS_FILE_H_
#define PLATFORM_DOS_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class OpenMode {
  kInput,      // text, read; the file must exist
  kOutput,     // text, write; created anew, replacing a file of that name
  kAppend,     // text, write at the end; created when missing
  kReadOnly,   // records, read; the file must exist
  kWriteOnly,  // records, write; created when missing, never truncated
  kReadWrite,  // records, read and write; created when missing
  kCreateNew,  // records, read and write; created, must not exist yet
  // Text, write; made afresh for this run alone: a leftover of that name
  // (a file, a link, a FIFO) is removed first, and the new file is created
  // exclusively, never written through whatever someone put there.
  kCreateFresh,
};

class DosFile {
 public:
  DosFile();
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  bool Open(std::string_view dos_path, OpenMode mode);
  // Writes what is buffered and closes. Safe on a closed file.
  bool Close();
  bool is_open() const { return fd_ >= 0; }
  const std::string& linux_path() const { return linux_path_; }

  // Length in bytes, pending writes included.
  int64_t Length();

  // Text: the next line without its line end (CR LF or LF). Past the last
  // line it reports 62.
  bool ReadLine(std::string* line);
  // The same line where the file holds it, valid until the next call on the
  // file: a reader that is done with each line before the next is spared
  // copying it.
  bool ReadLineView(std::string_view* line);
  bool AtEnd();
  bool Write(std::string_view text);
  bool WriteLine(std::string_view text);  // text + CR LF

  // Records: `size` bytes at byte `offset`. Reading past the end fills the
  // rest with zero bytes, as DOS does for a record beyond the file.
  bool ReadAt(int64_t offset, char* data, size_t size);
  // The same bytes where the file holds them, valid until the next call on
  // the file: a walk that only looks at its records is spared copying each.
  // On failure (reported) the bytes are zero.
  const char* ViewAt(int64_t offset, size_t size);
  bool WriteAt(int64_t offset, const char* data, size_t size);
  // Empties the file (a leftover from an interrupted run must not survive).
  bool Truncate();
  // Ends the file where text writing stands, after what is buffered: the
  // end of a file rewritten in place, which may have been longer.
  bool EndTextHere();
  // Writes what is buffered and forces it to the disk.
  bool Sync();
  // Hands every buffer written from now on to the disk at once, for a big
  // file that will be synced when it is complete.
  void WriteBehind();
  // Lets the kernel drop the file's cached pages when it is closed, for a
  // big file read for the last time in a run: the files written next reuse
  // that memory instead of taking more.
  void ForgetPagesOnClose();
  // Asks the file system to set aside room for a file that will grow to
  // `bytes`, without changing its length: its blocks are then found, not
  // reserved one page at a time as it is written, and lie together on the
  // disk. Advice only; a file system without it writes the file as ever.
  void ReserveRoom(int64_t bytes);
  // The same for `bytes` more after the end that lines are appended at.
  void ReserveRoomToAppend(int64_t bytes);

  // Closes every open file, writing what is buffered, ignoring failures.
  static void CloseAll();

 private:
  bool FlushWrites();
  bool WritePiece(int64_t offset, const char* data, size_t size);
  // The `size` bytes at `offset` when the read buffer holds them all.
  const char* InReadBuffer(int64_t offset, size_t size) const;
  bool Fail(int err);
  void Detach();

  int fd_ = -1;
  OpenMode mode_ = OpenMode::kInput;
  std::string linux_path_;
  std::string dos_path_;  // named by a failure's report

  // Read buffer: bytes [read_offset_, read_offset_ + read_buffer_.size()).
  std::string read_buffer_;
  int64_t read_offset_ = 0;
  size_t text_position_ = 0;  // next byte for ReadLine, within read_buffer_
  bool text_exhausted_ = false;
  int64_t last_read_end_ = 0;  // where the last record read ended
  bool write_behind_ = false;
  bool forget_pages_ = false;
  std::string view_spill_;  // a view that reaches past the end

  // Write buffer: contiguous bytes starting at write_offset_.
  std::string write_buffer_;
  int64_t write_offset_ = 0;
  int64_t append_offset_ = 0;  // where text writes go next

  DosFile* next_ = nullptr;  // the list of open files, for CloseAll
  DosFile* prev_ = nullptr;
};

// Every file is opened without waiting (a FIFO or a device would block
// the run until someone else opened it) and must be a regular file; any
// other kind is refused as 75 with what it is. A folder opened for reading
// counts as empty where a probe asks.

// Removes whatever is left under `dos_path` but a folder, so that a new
// file can be made there exclusively. True when the name is free; a
// folder in the way or a failed removal is reported.
bool RemoveLeftover(std::string_view dos_path);
// True when the name stands for anything at all, following links (a link
// that leads nowhere stands for nothing).
bool NameExists(std::string_view dos_path);
// What a file that is not a regular file is, for the message that refuses
// it ("a FIFO, not a regular file").
std::string KindOfFile(unsigned mode);

// Deletes a file; a missing one is 53.
bool DeleteFile(std::string_view dos_path);
// True when the file exists (no failure is reported).
bool FileExists(std::string_view dos_path);

// Opens the file for reading and writing, creating it when missing, and
// gives back its length; a file the probe created is removed again, so a
// probe leaves the directory as it found it. On failure reports it and
// returns its code in `error` (length 0).
struct ProbeResult {
  int error = 0;
  int64_t length = 0;
};
ProbeResult ProbeFile(std::string_view dos_path);
// The same for a file that will only be read: opened for reading alone, so
// a read-only file or folder passes; a missing file has length 0.
ProbeResult ProbeFileForReading(std::string_view dos_path);

}  // namespace platform

#endif  // PLATFORM_DOS_FILE_H_
