/*
 * Lets a save skip re-encoding a picture whose PNG file already holds it. `write` and `read` both
 * empty the record first. When they succeed, they end in `note`, which stores the path, the
 * image's cache key, the file's state and the MD5 of the exact bytes on disk. `holds` compares all
 * four with the current image and file, doing the cheap comparisons first and hashing the file
 * last.
 */
#include "movarin/survey/PictureFileRecord.h"

#include <common/exception/RuntimeException.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

namespace varnel {

namespace {

const QCryptographicHash::Algorithm DIGEST = QCryptographicHash::Md5;

QString qPath(const std::string& path)
{
    return QString::fromLocal8Bit(path.c_str());
}

} // namespace

bool PictureFileRecord::holds(const std::string& path, const QImage& picture) const
{
    // These checks touch no disk: an empty record, another path, a null picture or a changed cache
    // key fail at once.
    if (m_path.empty() || path != m_path || picture.isNull() || picture.cacheKey() != m_pixels) {
        return false;
    }
    const QString file = qPath(path);
    if (guimisc::FileState::of(file) != m_state) {
        return false;
    }
    QFile stored(file);
    QCryptographicHash digest(DIGEST);
    // A file that cannot be opened or read counts as not holding the picture. The digest streams
    // the whole file from the device.
    return stored.open(QIODevice::ReadOnly) && digest.addData(&stored)
           && digest.result() == m_digest;
}

void PictureFileRecord::write(const std::string& path, const QImage& picture)
{
    // Emptied first so that a throw below leaves the record empty rather than naming the previous
    // file.
    forget();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding into memory first means a failed encode touches no file, and the digest in `note`
    // is taken over exactly the bytes written.
    bool written = buffer.open(QIODevice::WriteOnly) && QImageWriter(&buffer, "png").write(picture);
    const QString file = qPath(path);
    QSaveFile saved(file);
    // `QSaveFile` writes to a temporary file and renames it only on commit. If any step fails, the
    // temporary file is discarded and the old file stays as it was.
    written = written && saved.open(QIODevice::WriteOnly)
              && saved.write(bytes) == bytes.size() && saved.commit();
    if (!written) {
        throw common::exception::RuntimeException("Could not write the background image " + path);
    }
    // The state is taken after the commit, since the rename gives the file its final inode and
    // modification time.
    note(path, picture, bytes, guimisc::FileState::of(file));
}

QImage PictureFileRecord::read(const std::string& path)
{
    forget();
    const QString file = qPath(path);
    const guimisc::FileState before = guimisc::FileState::of(file);
    QFile stored(file);
    // A missing or unopenable file gives a null image and leaves the record empty.
    if (!before.exists() || !stored.open(QIODevice::ReadOnly)) {
        return QImage();
    }
    QByteArray bytes = stored.readAll();
    stored.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asked before the read: once the device is read to its end the reader names none.
    const QByteArray format = reader.format();
    const QImage picture = reader.read();
    // Recorded only when the image decoded, came from PNG and the file's state matches the state
    // before the read. A JPEG, for example, is returned but not recorded, so the next save encodes
    // it.
    if (!picture.isNull() && format == "png" && guimisc::FileState::of(file) == before) {
        note(path, picture, bytes, before);
    }
    return picture;
}

void PictureFileRecord::forget()
{
    m_path.clear();
    m_pixels = 0;
    m_state = guimisc::FileState();
    m_digest.clear();
}

void PictureFileRecord::note(const std::string& path, const QImage& picture,
                             const QByteArray& bytes, const guimisc::FileState& state)
{
    m_path = path;
    m_pixels = picture.cacheKey();
    m_state = state;
    m_digest = QCryptographicHash::hash(bytes, DIGEST);
}

} // namespace varnel
