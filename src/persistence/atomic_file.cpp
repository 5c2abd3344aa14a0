#include "persistence/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {

namespace {
// Every temporary file of this unit is named "<file>.tmp-<random>", so leftovers can be found again.
const QLatin1String kTempInfix(".tmp-");

QString reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Opens a new temporary file beside `path`; -1 (errno set) on failure.
int openTemporary(const QString& path, QByteArray* tempName)
{
    *tempName = QFile::encodeName(path + kTempInfix) + "XXXXXX";
    return ::mkostemp(tempName->data(), O_CLOEXEC);
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Makes the rename itself durable: without it, a power cut can bring back the old directory entry.
void syncFolder(const QString& folder)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Writes the temporary file completely and renames it over `path`; `prepare` may adjust the open file (mode,
// times) before it is flushed. On failure the temporary file is removed.
template <typename Prepare>
bool replaceWith(const QString& path, const QByteArray& bytes, QString* error, Prepare prepare)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("cannot create folder %1").arg(folder));
    QByteArray tempName;
    const int fd = openTemporary(path, &tempName);
    if (fd < 0)
        return fail(error, reason(errno));
    int code = 0;
    if (!writeAll(fd, bytes.constData(), bytes.size()) || !prepare(fd) || ::fsync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && ::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        code = errno;
    if (code != 0) {
        ::unlink(tempName.constData());
        return fail(error, reason(code));
    }
    syncFolder(folder);
    return true;
}
} // namespace

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &old) == 0;
    return replaceWith(path, bytes, error, [&](int fd) {
        if (replacing)
            return ::fchmod(fd, old.st_mode & 07777) == 0;
        // mkostemp creates the file for its owner only; a new file takes the usual mode under the umask.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0;
    });
}

bool copy(const QString& from, const QString& to, QString* error, FolderSync sync)
{
    const QByteArray source = QFile::encodeName(from);
    struct stat info {};
    if (::stat(source.constData(), &info) != 0)
        return fail(error, reason(errno));

    // A hard link under a temporary name, renamed over the target: no data is written at all.
    const QByteArray target = QFile::encodeName(to);
    QByteArray linkName = QFile::encodeName(to + kTempInfix) + "link";
    // A link left by an interrupted copy is removed only when it is in the way.
    const auto linked = [&] {
        return ::link(source.constData(), linkName.constData()) == 0 ||
               (errno == EEXIST && ::unlink(linkName.constData()) == 0 &&
                ::link(source.constData(), linkName.constData()) == 0);
    };
    if (linked()) {
        if (::rename(linkName.constData(), target.constData()) == 0) {
            if (sync == FolderSync::Now)
                syncFolder(QFileInfo(to).absolutePath());
            return true;
        }
        const int code = errno;
        ::unlink(linkName.constData());
        return fail(error, reason(code));
    }

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return fail(error, in.errorString());
    return replaceWith(to, bytes, error, [&](int fd) {
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        return ::fchmod(fd, info.st_mode & 07777) == 0 && ::futimens(fd, times) == 0;
    });
}

int removeLeftovers(const QString& path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    int removed = 0;
    const QStringList names =
        folder.entryList({info.fileName() + kTempInfix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        removed += folder.remove(name) ? 1 : 0;
    return removed;
}

} // namespace atomicfile
