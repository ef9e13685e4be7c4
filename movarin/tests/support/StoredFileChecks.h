#pragma once

// What the tests of saved files use: pictures whose pixels tell their place, and what they
// read from outside the program: a file's identity as stat gives it, and an archive's
// members as Python's zipfile reads them.

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>

namespace varnel::test {

/// A picture (RGB32) whose every pixel depends on its place and on `seed`, so that two
/// pictures of other seeds, or one picture shifted or cut, differ.
QImage patternPicture(int width, int height, int seed);

/// The inode and the modification and change times (seconds, nanoseconds) of the file: a
/// file written again through a temporary renamed over it has another inode, one written
/// in place other times. A failure of the test, and zeros, when there is no such file.
std::array<long long, 5> fileStamp(const QString& path);

/// The members of the zip archive in stored order, after `ZipFile.testzip` found every
/// member's CRC right; a failure of the test, and no member, otherwise.
QStringList testedZipMembers(const QString& archive);

} // namespace varnel::test
