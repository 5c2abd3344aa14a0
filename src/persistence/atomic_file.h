#pragma once

#include <QByteArray>
#include <QString>

// Replacing files so that the previous content survives every failure: the bytes go to a temporary file in the
// same folder, every write and the flush to the disk are checked, and only a complete file is renamed over the
// old one. A full disk, a file-size limit or a crash leaves the old file byte for byte.
namespace atomicfile {

// Writes `bytes` to `path`, creating missing parent folders. A replaced file keeps its permissions; a new one
// gets the default permissions of the process. False on failure, with the operating system's reason in `error`
// ("No space left on device"), and then the previous file is untouched and no temporary file is left behind.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether a copy makes its new name durable at once, or leaves that to a write into the same folder that follows
// (one flush of the folder then records both).
enum class FolderSync { Now, ByNextWrite };

// Replaces `to` with a copy of `from`, its permissions and its modification and access times, atomically. A hard
// link is used where possible (it costs nothing and cannot fail half-way). False with a reason on failure.
bool copy(const QString& from, const QString& to, QString* error = nullptr, FolderSync sync = FolderSync::Now);

// Temporary files that an interrupted write of `path` left beside it: removed, their number returned.
int removeLeftovers(const QString& path);

} // namespace atomicfile
