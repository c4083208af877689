#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_step.h"

namespace platform {
namespace {

constexpr size_t kBufferSize = 1 << 16;
// Writes go out in larger pieces: each piece is also handed to the disk at
// once (write-behind), and small pieces make that the costliest part.
constexpr size_t kWritePieceSize = 1 << 20;

DosFile* open_files = nullptr;

// Resolves a path or reports why it cannot be.
bool Resolve(std::string_view dos_path, std::string* linux_path) {
  int error = ResolveDosPath(dos_path, linux_path);
  if (error) {
    ReportFailure(error, dos_path, UnresolvedReason(dos_path, error));
    return false;
  }
  return true;
}

// A step the hook may fail: false with errno set when it does.
bool Allowed(FileStep step, const std::string& linux_path) {
  return BeforeFileStep(step, linux_path) == 0;
}

ssize_t ReadSome(int fd, const std::string& path, char* data, size_t size,
                 int64_t offset) {
  if (!Allowed(FileStep::kRead, path)) return -1;
  ssize_t n;
  do {
    n = pread(fd, data, size, offset);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool WriteAll(int fd, const std::string& path, int64_t offset, const char* data,
              size_t size) {
  while (size > 0) {
    if (!Allowed(FileStep::kWrite, path)) return false;
    ssize_t n = pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

}  // namespace

DosFile::DosFile() = default;

DosFile::~DosFile() { Close(); }

bool DosFile::Open(std::string_view dos_path, OpenMode mode) {
  Close();
  std::string path;
  if (!Resolve(dos_path, &path)) return false;
  if (mode == OpenMode::kCreateFresh && !RemoveLeftover(dos_path)) {
    return false;
  }
  // Never waits: what is not a regular file is refused below.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case OpenMode::kInput:
    case OpenMode::kReadOnly:
      flags |= O_RDONLY;
      break;
    case OpenMode::kOutput:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case OpenMode::kAppend:
    case OpenMode::kWriteOnly:
      flags |= O_WRONLY | O_CREAT;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::kCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    case OpenMode::kCreateFresh:
      flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  int fd =
      Allowed(FileStep::kOpen, path) ? open(path.c_str(), flags, 0666) : -1;
  if (fd < 0) {
    const int err = errno;
    // A FIFO nobody reads refuses a writer (ENXIO): say what it is.
    struct stat st;
    if (err == ENXIO && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      ReportFailure(kErrPathFileAccess, dos_path, KindOfFile(st.st_mode));
    } else {
      ReportFailure(DosErrorAt(err, path), dos_path, SystemReason(err));
    }
    return false;
  }
  // Appending starts at the length this gives, so without it there is no
  // opening: a guessed offset would write behind a hole.
  struct stat st;
  if (!Allowed(FileStep::kStat, path) || fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    ReportFailure(DosErrorAt(err, path), dos_path, SystemReason(err));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    ReportFailure(kErrPathFileAccess, dos_path, SystemReason(EISDIR));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    ReportFailure(kErrPathFileAccess, dos_path, KindOfFile(st.st_mode));
    return false;
  }
  // Reads and writes of a regular file wait as they always do.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  mode_ = mode;
  write_behind_ = false;
  forget_pages_ = false;
  linux_path_ = path;
  dos_path_ = dos_path;
  read_buffer_.clear();
  read_offset_ = 0;
  text_position_ = 0;
  text_exhausted_ = false;
  write_buffer_.clear();
  write_offset_ = 0;
  append_offset_ = mode == OpenMode::kAppend ? st.st_size : 0;
  next_ = open_files;
  prev_ = nullptr;
  if (open_files) open_files->prev_ = this;
  open_files = this;
  return true;
}

void DosFile::Detach() {
  if (prev_) {
    prev_->next_ = next_;
  } else if (open_files == this) {
    open_files = next_;
  }
  if (next_) next_->prev_ = prev_;
  next_ = prev_ = nullptr;
}

bool DosFile::Close() {
  if (fd_ < 0) return true;
  bool ok = FlushWrites();
  int err = ok ? 0 : errno;
  if (ok && !Allowed(FileStep::kClose, linux_path_)) {
    ok = false;
    err = errno;
  }
  // Advice only: whatever it does, the file's bytes are the same.
  if (ok && forget_pages_) posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
  if (close(fd_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  fd_ = -1;
  Detach();
  if (!ok) return Fail(err);
  return true;
}

void DosFile::CloseAll() {
  while (open_files) {
    DosFile* file = open_files;
    file->FlushWrites();
    close(file->fd_);
    file->fd_ = -1;
    file->Detach();
  }
}

bool DosFile::Fail(int err) {
  ReportFailure(DosErrorAt(err, linux_path_), dos_path_, SystemReason(err));
  return false;
}

bool DosFile::FlushWrites() {
  if (write_buffer_.empty()) return true;
  const bool ok =
      WritePiece(write_offset_, write_buffer_.data(), write_buffer_.size());
  write_buffer_.clear();
  return ok;
}

bool DosFile::WritePiece(int64_t offset, const char* data, size_t size) {
  if (!WriteAll(fd_, linux_path_, offset, data, size)) return false;
  if (write_behind_) {
    // Starts the disk writes now, so the Sync at the end waits for little.
    sync_file_range(fd_, offset, static_cast<off_t>(size),
                    SYNC_FILE_RANGE_WRITE);
  }
  return true;
}

void DosFile::WriteBehind() { write_behind_ = true; }

void DosFile::ForgetPagesOnClose() { forget_pages_ = true; }

void DosFile::ReserveRoom(int64_t bytes) {
  if (fd_ >= 0 && bytes > 0) fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, bytes);
}

void DosFile::ReserveRoomToAppend(int64_t bytes) {
  if (fd_ >= 0 && bytes > 0) {
    fallocate(fd_, FALLOC_FL_KEEP_SIZE, append_offset_, bytes);
  }
}

int64_t DosFile::Length() {
  if (fd_ < 0) return 0;
  struct stat st;
  if (!Allowed(FileStep::kStat, linux_path_) || fstat(fd_, &st) != 0) {
    Fail(errno);
    return 0;
  }
  int64_t length = st.st_size;
  if (!write_buffer_.empty()) {
    length = std::max<int64_t>(
        length, write_offset_ + static_cast<int64_t>(write_buffer_.size()));
  }
  return length;
}

bool DosFile::ReadAt(int64_t offset, char* data, size_t size) {
  if (fd_ < 0) return false;
  const int64_t requested_end = offset + static_cast<int64_t>(size);
  if (!write_buffer_.empty() && !FlushWrites()) return Fail(errno);
  while (size > 0) {
    int64_t end = read_offset_ + static_cast<int64_t>(read_buffer_.size());
    if (offset >= read_offset_ && offset < end) {
      size_t start = static_cast<size_t>(offset - read_offset_);
      size_t n = std::min(size, read_buffer_.size() - start);
      std::memcpy(data, read_buffer_.data() + start, n);
      data += n;
      size -= n;
      offset += static_cast<int64_t>(n);
      continue;
    }
    // Reading ahead pays only for a walk through the file in small pieces.
    // A read that jumps (the re-sort fetches records in title order) takes
    // just what it asks for, or every record would cost a buffer's worth of
    // copying; so does a read as large as the buffer, which the buffer
    // would only copy once more. Either goes straight into the caller's
    // memory.
    const bool continues = offset == last_read_end_ || offset == end;
    if (!continues || size >= kBufferSize) {
      read_buffer_.clear();
      ssize_t n = ReadSome(fd_, linux_path_, data, size, offset);
      if (n < 0) return Fail(errno);
      if (n == 0) {  // past the end
        std::memset(data, 0, size);
        break;
      }
      data += n;
      size -= static_cast<size_t>(n);
      offset += n;
      last_read_end_ = offset;
      continue;
    }
    read_buffer_.resize(kBufferSize);  // larger reads went straight above
    ssize_t n = ReadSome(fd_, linux_path_, read_buffer_.data(),
                         read_buffer_.size(), offset);
    if (n < 0) {
      read_buffer_.clear();
      return Fail(errno);
    }
    read_buffer_.resize(static_cast<size_t>(n));
    read_offset_ = offset;
    if (n == 0) {
      std::memset(data, 0, size);
      last_read_end_ = requested_end;
      return true;
    }
  }
  last_read_end_ = requested_end;
  return true;
}

const char* DosFile::InReadBuffer(int64_t offset, size_t size) const {
  const int64_t end = read_offset_ + static_cast<int64_t>(read_buffer_.size());
  if (offset < read_offset_ || offset + static_cast<int64_t>(size) > end) {
    return nullptr;
  }
  return read_buffer_.data() + (offset - read_offset_);
}

const char* DosFile::ViewAt(int64_t offset, size_t size) {
  if (fd_ >= 0 && write_buffer_.empty()) {
    if (const char* held = InReadBuffer(offset, size)) return held;
  }
  // ReadAt refills the buffer from `offset` on when the walk goes on, so the
  // next records lie in it whole; past the end, and after a failure, the
  // bytes come from elsewhere.
  view_spill_.assign(size, '\0');
  if (!ReadAt(offset, view_spill_.data(), size)) return view_spill_.data();
  const char* held = InReadBuffer(offset, size);
  return held != nullptr ? held : view_spill_.data();
}

bool DosFile::WriteAt(int64_t offset, const char* data, size_t size) {
  if (fd_ < 0) return false;
  // Reads see what was written: drop a read buffer the write overlaps.
  int64_t read_end = read_offset_ + static_cast<int64_t>(read_buffer_.size());
  if (offset < read_end && offset + static_cast<int64_t>(size) > read_offset_) {
    read_buffer_.clear();
    text_position_ = 0;
  }
  int64_t write_end =
      write_offset_ + static_cast<int64_t>(write_buffer_.size());
  if (!write_buffer_.empty() &&
      (offset != write_end || write_buffer_.size() + size > kWritePieceSize)) {
    if (!FlushWrites()) return Fail(errno);
  }
  if (size >= kWritePieceSize) {
    // Goes out from the caller's memory in the buffer's pieces: copying it
    // into the buffer first would cost as much as the write. What was
    // buffered went out above: it and this write cannot share a piece.
    while (size > 0) {
      const size_t piece = std::min(size, kWritePieceSize);
      if (!WritePiece(offset, data, piece)) return Fail(errno);
      offset += static_cast<int64_t>(piece);
      data += piece;
      size -= piece;
    }
    return true;
  }
  if (write_buffer_.empty()) write_offset_ = offset;
  write_buffer_.append(data, size);
  if (write_buffer_.size() >= kWritePieceSize && !FlushWrites()) {
    return Fail(errno);
  }
  return true;
}

bool DosFile::Truncate() {
  if (fd_ < 0) return false;
  write_buffer_.clear();
  read_buffer_.clear();
  append_offset_ = 0;
  if (!Allowed(FileStep::kTruncate, linux_path_) || ftruncate(fd_, 0) != 0) {
    return Fail(errno);
  }
  return true;
}

bool DosFile::EndTextHere() {
  if (fd_ < 0) return false;
  if (!FlushWrites()) return Fail(errno);
  read_buffer_.clear();
  if (!Allowed(FileStep::kTruncate, linux_path_) ||
      ftruncate(fd_, append_offset_) != 0) {
    return Fail(errno);
  }
  return true;
}

bool DosFile::Sync() {
  if (fd_ < 0) return false;
  if (!FlushWrites()) return Fail(errno);
  if (!Allowed(FileStep::kSyncFile, linux_path_) || fsync(fd_) != 0) {
    return Fail(errno);
  }
  return true;
}

bool DosFile::Write(std::string_view text) {
  if (!WriteAt(append_offset_, text.data(), text.size())) return false;
  append_offset_ += static_cast<int64_t>(text.size());
  return true;
}

bool DosFile::WriteLine(std::string_view text) {
  // Most lines go on the end of what is buffered: then the line and its
  // CR LF are one append, which is what WriteAt would make of them.
  const size_t size = text.size() + 2;
  if (!write_buffer_.empty() && read_buffer_.empty() &&
      append_offset_ ==
          write_offset_ + static_cast<int64_t>(write_buffer_.size()) &&
      write_buffer_.size() + size < kWritePieceSize) {
    write_buffer_.append(text);
    write_buffer_.append("\r\n", 2);
    append_offset_ += static_cast<int64_t>(size);
    return true;
  }
  return Write(text) && Write("\r\n");
}

bool DosFile::AtEnd() {
  if (fd_ < 0) return true;
  if (text_position_ < read_buffer_.size()) return false;
  if (text_exhausted_) return true;
  // Refill from where the text reading stands.
  int64_t next = read_offset_ + static_cast<int64_t>(read_buffer_.size());
  read_buffer_.resize(kBufferSize);
  ssize_t n = ReadSome(fd_, linux_path_, read_buffer_.data(),
                       read_buffer_.size(), next);
  if (n < 0) {
    read_buffer_.clear();
    Fail(errno);
    return true;
  }
  read_buffer_.resize(static_cast<size_t>(n));
  read_offset_ = next;
  text_position_ = 0;
  if (n == 0) text_exhausted_ = true;
  return n == 0;
}

bool DosFile::ReadLine(std::string* line) {
  line->clear();
  if (AtEnd()) {
    ReportFailure(kErrReadPastEnd, dos_path_, "no line left to read");
    return false;
  }
  while (!AtEnd()) {
    const char* start = read_buffer_.data() + text_position_;
    size_t available = read_buffer_.size() - text_position_;
    const void* newline = std::memchr(start, '\n', available);
    if (newline) {
      size_t n = static_cast<const char*>(newline) - start;
      line->append(start, n);
      text_position_ += n + 1;
      break;
    }
    line->append(start, available);
    text_position_ += available;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool DosFile::ReadLineView(std::string_view* line) {
  if (!AtEnd()) {
    const char* start = read_buffer_.data() + text_position_;
    const size_t available = read_buffer_.size() - text_position_;
    const void* newline = std::memchr(start, '\n', available);
    if (newline != nullptr) {
      const size_t n =
          static_cast<size_t>(static_cast<const char*>(newline) - start);
      text_position_ += n + 1;
      *line =
          std::string_view(start, n > 0 && start[n - 1] == '\r' ? n - 1 : n);
      return true;
    }
  }
  // A line that runs on past the buffer is put together the ordinary way.
  const bool read = ReadLine(&view_spill_);
  *line = view_spill_;
  return read;
}

namespace {

// Removes the file at the resolved `path`; a failure is reported, a missing
// file only when it had to be there.
bool Unlink(std::string_view dos_path, const std::string& path,
            bool missing_is_fine) {
  if (!Allowed(FileStep::kRemove, path) || unlink(path.c_str()) != 0) {
    const int err = errno;
    if (err == ENOENT && missing_is_fine) return true;
    ReportFailure(DosErrorAt(err, path), dos_path, SystemReason(err));
    return false;
  }
  return true;
}

}  // namespace

std::string KindOfFile(unsigned mode) {
  const char* kind = S_ISDIR(mode)    ? "a folder"
                     : S_ISFIFO(mode) ? "a FIFO"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISLNK(mode)  ? "a symbolic link"
                                      : "an odd file";
  return std::string(kind) + ", not a regular file";
}

bool RemoveLeftover(std::string_view dos_path) {
  std::string path;
  if (!Resolve(dos_path, &path)) return false;
  struct stat st;
  if (!Allowed(FileStep::kStat, path) || lstat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return true;
    ReportFailure(DosErrorAt(err, path), dos_path, SystemReason(err));
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    ReportFailure(kErrPathFileAccess, dos_path, KindOfFile(st.st_mode));
    return false;
  }
  return Unlink(dos_path, path, true);
}

bool NameExists(std::string_view dos_path) {
  std::string path;
  if (ResolveDosPath(dos_path, &path) != 0) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool DeleteFile(std::string_view dos_path) {
  std::string path;
  if (!Resolve(dos_path, &path)) return false;
  return Unlink(dos_path, path, false);
}

bool FileExists(std::string_view dos_path) {
  std::string path;
  if (ResolveDosPath(dos_path, &path) != 0) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ProbeResult ProbeFile(std::string_view dos_path) {
  ProbeResult result;
  std::string path;
  result.error = ResolveDosPath(dos_path, &path);
  std::string reason =
      result.error ? UnresolvedReason(dos_path, result.error) : "";
  if (result.error == 0) {
    bool created = false;
    int fd = -1;
    struct stat link;
    if (Allowed(FileStep::kOpen, path)) {
      fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
        // What is there and yet not found is a link that leads nowhere,
        // not a file that exists already.
        if (fd < 0 && errno == EEXIST && lstat(path.c_str(), &link) == 0 &&
            S_ISLNK(link.st_mode)) {
          errno = ENOENT;
        }
      }
    }
    if (fd < 0) {
      const int err = errno;
      result.error = DosErrorAt(err, path);
      reason = SystemReason(err);
      if (err == ENOENT && lstat(path.c_str(), &link) == 0) {
        reason = "a symbolic link to a file that is not there";
      }
    } else {
      // A length that cannot be learned is a failure, not an empty file:
      // the parameter file would be replaced by the defaults.
      struct stat st;
      if (!Allowed(FileStep::kStat, path) || fstat(fd, &st) != 0) {
        const int err = errno;
        result.error = DosErrorAt(err, path);
        reason = SystemReason(err);
      } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        result.error = kErrPathFileAccess;
        reason = KindOfFile(st.st_mode);
      } else {
        result.length = S_ISDIR(st.st_mode) ? 0 : st.st_size;
      }
      close(fd);
      if (created) unlink(path.c_str());
    }
  }
  if (result.error) ReportFailure(result.error, dos_path, reason);
  return result;
}

ProbeResult ProbeFileForReading(std::string_view dos_path) {
  ProbeResult result;
  std::string path;
  result.error = ResolveDosPath(dos_path, &path);
  std::string reason;
  if (result.error == 0) {
    int fd =
        Allowed(FileStep::kOpen, path)
            ? open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)
            : -1;
    if (fd < 0) {
      const int err = errno;
      if (err != ENOENT || !DirectoryExists(ParentDirectory(path))) {
        result.error = DosErrorAt(err, path);
        reason = SystemReason(err);
      }
    } else {
      struct stat st;
      if (!Allowed(FileStep::kStat, path) || fstat(fd, &st) != 0) {
        result.error = DosErrorAt(errno, path);
        reason = SystemReason(errno);
      } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        result.error = kErrPathFileAccess;
        reason = KindOfFile(st.st_mode);
      } else {
        result.length = S_ISDIR(st.st_mode) ? 0 : st.st_size;
      }
      close(fd);
    }
  }
  if (result.error) ReportFailure(result.error, dos_path, reason);
  return result;
}

}  // namespace platform
