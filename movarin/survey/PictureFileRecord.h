#pragma once

#include <guimisc/FileState.h>

#include <QByteArray>
#include <QImage>

#include <string>

namespace varnel {

/// Which pixels the PNG file of one background picture in the work folder holds, so that a
/// save encodes the picture only when the file no longer holds it. Encoding a picture of
/// 14 million pixels as PNG takes seconds; a save that finds the file as it was written (or
/// as it was read when the project opened) keeps it.
///
/// The record names the file (its absolute path), the pixels (`QImage::cacheKey`, which
/// changes with every new picture and every change of its data), the file's state as it
/// was left (device, inode, size, modification time; `guimisc::FileState`) and the MD5
/// digest of its bytes. `holds` is true only when all of them still agree: the same path,
/// the same pixels, a file in the same state whose bytes, read again, give the same digest.
/// So a file that another item wrote over (a picture renumbered, deleted and brought back
/// by an undo), that was removed or replaced behind the program's back, or that another
/// program wrote into, is written again. The digest covers what the state cannot: an inode
/// used again by a later file within one tick of the file system's clock, or a change with
/// the modification time set back.
///
/// Cost: `holds` reads the file once (about 30 ms for 13 MB); `write` encodes the picture
/// into memory (the PNG's size besides the picture) before it writes it; `read` reads the
/// file into memory before it decodes it. Not thread-safe; one record per picture item.
class PictureFileRecord {
public:
    /// True when the file at `path` holds `picture` as this record last wrote or read it.
    bool holds(const std::string& path, const QImage& picture) const;
    /// Writes `picture` (not null) as PNG at `path`, through a temporary file put in place
    /// only when complete, and records it. Throws `common::exception::RuntimeException`
    /// naming the file when it cannot be written; the record is then empty.
    void write(const std::string& path, const QImage& picture);
    /// The picture in the file at `path`, null when the file is missing or unreadable.
    /// Recorded only when the file is a PNG that did not change while it was read: another
    /// format is encoded as PNG at the next save.
    QImage read(const std::string& path);
    /// Empties the record: the next `holds` is false.
    void forget();

private:
    void note(const std::string& path, const QImage& picture, const QByteArray& bytes,
              const guimisc::FileState& state);

    std::string m_path;
    qint64 m_pixels = 0;
    guimisc::FileState m_state;
    QByteArray m_digest;
};

} // namespace varnel
