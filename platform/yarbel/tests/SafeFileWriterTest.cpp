#include "common/exception/FileOpenException.h"
#include "common/exception/RuntimeException.h"
#include "common/io/SafeFileWriter.h"
#include "common/test/DiskSyncRecorder.h"
#include "common/test/FileSizeLimit.h"
#include "common/test/RunCommand.h"
#include "common/test/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using common::io::SafeFileWriter;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A folder of its own per test, holding one earlier file "saved.bin".
fs::path folderWithEarlierFile(const std::string& name, const std::string& earlier) {
    const fs::path dir = common::test::scratchDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "saved.bin", std::ios::binary) << earlier;
    return dir;
}

SafeFileWriter::Body writes(const std::string& bytes) {
    return [bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); };
}

} // namespace

TEST(SafeFileWriterTest, FailedSaveKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
    const std::string earlier = "last week's file";
    const fs::path dir = folderWithEarlierFile("failed", earlier);
    const std::string target = (dir / "saved.bin").string();

    // A write that fails part way, as on a full disk.
    {
        common::test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        try {
            SafeFileWriter::writeBinary(target, writes(std::string(64 * 1024, 'x')));
            FAIL() << "a write past the file-size limit was reported as success";
        } catch (const common::exception::RuntimeException& e) {
            EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
        }
    }
    // A body that gives up after writing.
    EXPECT_THROW(SafeFileWriter::writeAscii(target,
                                            [](std::ostream& out) {
                                                out << "half";
                                                throw std::runtime_error("no more data");
                                            }),
                 std::runtime_error);

    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.bin"});
}

TEST(SafeFileWriterTest, SuccessfulSaveReplacesTheFileAndKeepsItsPermissions) {
    const fs::path dir = folderWithEarlierFile("replace", "a longer earlier content");
    const fs::path target = dir / "saved.bin";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    SafeFileWriter::writeBinary(target.string(), writes("new"));
    EXPECT_EQ(readAll(target), "new");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.bin"});

    SafeFileWriter::writeAscii((dir / "fresh.txt").string(), writes("made"));
    EXPECT_EQ(readAll(dir / "fresh.txt"), "made");
}

TEST(SafeFileWriterTest, SaveThroughASymbolicLinkReplacesTheFileItLeadsTo) {
    const fs::path realDir = folderWithEarlierFile("link_target", "old");
    const fs::path linkDir = common::test::scratchDir() / "link_place";
    fs::remove_all(linkDir);
    fs::create_directories(linkDir);
    // A relative link, resolved against the folder that holds it.
    fs::create_symlink(fs::path("..") / "link_target" / "saved.bin", linkDir / "link.bin");

    std::set<std::string> besideTheFile;
    std::set<std::string> besideTheLink;
    SafeFileWriter::writeBinary((linkDir / "link.bin").string(), [&](std::ostream& out) {
        besideTheFile = namesIn(realDir);
        besideTheLink = namesIn(linkDir);
        out << "new";
    });

    EXPECT_TRUE(fs::is_symlink(linkDir / "link.bin"));
    EXPECT_EQ(readAll(realDir / "saved.bin"), "new");
    EXPECT_EQ(besideTheFile.size(), 2u) << "the temporary file lies beside the file the link leads to";
    EXPECT_EQ(besideTheLink, std::set<std::string>{"link.bin"});
    EXPECT_EQ(namesIn(realDir), std::set<std::string>{"saved.bin"});
}

// A target that already holds the bytes is left as it is, down to its inode and times;
// any other, or a missing one, is written as writeBinary() writes it, and a failing body
// leaves the target as it was.
TEST(SafeFileWriterTest, WriteIfChangedLeavesAFileOfTheSameBytesAsItIs) {
    const std::string earlier(100000, 'e');
    const fs::path dir = folderWithEarlierFile("if_changed", earlier);
    const fs::path saved = dir / "saved.bin";
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(saved, old);
    const auto inode = [](const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        return status.st_ino;
    };
    const ino_t before = inode(saved);

    SafeFileWriter::writeBinaryIfChanged(saved.string(), writes(earlier));
    SafeFileWriter::writeBinaryIfChanged(saved.string(), earlier);
    EXPECT_EQ(inode(saved), before);
    EXPECT_EQ(fs::last_write_time(saved), old);

    // Through a link, to the file it leads to.
    fs::create_symlink("saved.bin", dir / "link.bin");
    SafeFileWriter::writeBinaryIfChanged((dir / "link.bin").string(), earlier);
    EXPECT_EQ(inode(saved), before);

    std::string sameSize = earlier;
    sameSize[77777] = 'x';
    for (const std::string& bytes : {sameSize, earlier.substr(1), earlier + "e", std::string()}) {
        SafeFileWriter::writeBinaryIfChanged((dir / "link.bin").string(), writes(bytes));
        EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
        EXPECT_EQ(readAll(saved), bytes);
    }
    SafeFileWriter::writeBinaryIfChanged((dir / "new.bin").string(), writes("fresh"));
    EXPECT_EQ(readAll(dir / "new.bin"), "fresh");

    EXPECT_THROW(SafeFileWriter::writeBinaryIfChanged(saved.string(),
                                                      [](std::ostream& out) {
                                                          out << "half";
                                                          throw std::runtime_error("body");
                                                      }),
                 std::runtime_error);
    EXPECT_EQ(readAll(saved), "");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"saved.bin", "link.bin", "new.bin"}));
}

// A large member is compared while it is written, never held whole: while the body still
// writes, most of what it wrote is already in the temporary file beside the target. The
// blocks of the comparison must not hide a difference anywhere, nor a length that differs
// by a block or a byte.
TEST(SafeFileWriterTest, WriteIfChangedComparesLargeFilesAsTheyAreWritten) {
    std::string earlier(7 * 1024 * 1024 / 2 + 321, '\0');
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        earlier[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const fs::path dir = folderWithEarlierFile("large_if_changed", earlier);
    const fs::path saved = dir / "saved.bin";
    struct stat before {};
    ASSERT_EQ(::stat(saved.c_str(), &before), 0);

    // The largest other file in the folder while the body writes: the temporary file.
    const auto pendingBytes = [&dir, &saved] {
        std::uintmax_t largest = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path() != saved) {
                largest = std::max(largest, entry.file_size());
            }
        }
        return largest;
    };
    const auto streamed = [&](const std::string& bytes, std::uintmax_t* seen) {
        return [&bytes, &pendingBytes, seen](std::ostream& out) {
            const std::size_t half = bytes.size() / 2;
            out.write(bytes.data(), static_cast<std::streamsize>(half));
            *seen = pendingBytes();
            out.write(bytes.data() + half, static_cast<std::streamsize>(bytes.size() - half));
        };
    };
    std::uintmax_t seen = 0;
    SafeFileWriter::writeBinaryIfChanged(saved.string(), streamed(earlier, &seen));
    EXPECT_GE(seen, earlier.size() / 2 - 1024 * 1024) << "the first half waited in memory";
    struct stat after {};
    ASSERT_EQ(::stat(saved.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.bin"});

    std::string lastByte = earlier;
    lastByte.back() ^= 1;
    std::string thirdBlock = earlier;
    thirdBlock[2 * 1024 * 1024 + 5] ^= 0x40;
    const std::string cases[] = {lastByte, thirdBlock, earlier + "x", earlier.substr(0, 3 * 1024 * 1024),
                                 earlier.substr(0, earlier.size() - 1), earlier};
    for (const std::string& bytes : cases) {
        SafeFileWriter::writeBinaryIfChanged(saved.string(), streamed(bytes, &seen));
        EXPECT_TRUE(readAll(saved) == bytes) << bytes.size();
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.bin"});
    }
    // An empty body makes an empty file where there was none.
    SafeFileWriter::writeBinaryIfChanged((dir / "empty.bin").string(), writes(""));
    EXPECT_TRUE(fs::is_regular_file(dir / "empty.bin"));
    EXPECT_EQ(fs::file_size(dir / "empty.bin"), 0u);
}

TEST(SafeFileWriterTest, DeviceIsWrittenInPlaceAndBadTargetsAreRefused) {
    SafeFileWriter::writeBinary("/dev/null", writes("discarded"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    if (fs::exists("/dev/full")) {
        EXPECT_THROW(SafeFileWriter::writeBinary("/dev/full", writes(std::string(1 << 16, 'x'))),
                     common::exception::RuntimeException);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    const fs::path dir = common::test::scratchDir() / "refused";
    fs::create_directories(dir);
    EXPECT_THROW(SafeFileWriter::writeBinary(dir.string(), writes("x")), common::exception::FileOpenException);
    EXPECT_THROW(SafeFileWriter::writeBinary((dir / "no" / "such" / "f").string(), writes("x")),
                 common::exception::FileOpenException);
    EXPECT_THROW(SafeFileWriter::writeBinary("", writes("x")), common::exception::FileOpenException);
    EXPECT_TRUE(fs::is_empty(dir));
}

namespace {

// A folder of its own holding the earlier "a.csv" and "b.csv"; "c.csv" is not there yet.
struct EarlierSet {
    explicit EarlierSet(const std::string& name) : dir(common::test::scratchDir() / name) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "a.csv", std::ios::binary) << "earlier a";
        std::ofstream(dir / "b.csv", std::ios::binary) << "earlier b";
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    std::vector<SafeFileWriter::Member> members(const SafeFileWriter::Body& third) const {
        return {{path("a.csv"), writes("new a")}, {path("b.csv"), writes("new b")},
                {path("c.csv"), third}};
    }

    // Both earlier files with their bytes, nothing else beside them but `also`.
    void expectUntouched(const std::set<std::string>& also = {}) const {
        EXPECT_EQ(readAll(dir / "a.csv"), "earlier a");
        EXPECT_EQ(readAll(dir / "b.csv"), "earlier b");
        std::set<std::string> names{"a.csv", "b.csv"};
        names.insert(also.begin(), also.end());
        EXPECT_EQ(namesIn(dir), names);
    }

    fs::path dir;
};

// The message names the member that failed, as the caller gave it.
template <class Exception>
void expectFailureNaming(const std::vector<SafeFileWriter::Member>& members, const std::string& path) {
    try {
        SafeFileWriter::writeBinarySet(members);
        ADD_FAILURE() << "a failed set was reported as written";
    } catch (const Exception& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), path.size())), path) << message;
    }
}

} // namespace

TEST(SafeFileWriterTest, SetIsReplacedWholeAndKeepsPermissions) {
    const EarlierSet set("set_whole");
    fs::permissions(set.dir / "b.csv", fs::perms::owner_read | fs::perms::owner_write);
    SafeFileWriter::writeBinarySet(set.members(writes("new c")));
    EXPECT_EQ(readAll(set.dir / "a.csv"), "new a");
    EXPECT_EQ(readAll(set.dir / "b.csv"), "new b");
    EXPECT_EQ(readAll(set.dir / "c.csv"), "new c");
    EXPECT_EQ(fs::status(set.dir / "b.csv").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesIn(set.dir), (std::set<std::string>{"a.csv", "b.csv", "c.csv"}));
}

// The last member failing while it is written (a full disk), giving up, or failing when it is
// put in place (a folder made at its name meanwhile) leaves the set as it was.
TEST(SafeFileWriterTest, SetWhoseLastMemberFailsLeavesEveryFileAsItWas) {
    {
        const EarlierSet set("set_full_disk");
        common::test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        expectFailureNaming<common::exception::RuntimeException>(
            set.members(writes(std::string(64 * 1024, 'c'))), set.path("c.csv"));
        set.expectUntouched();
    }
    {
        const EarlierSet set("set_body_throws");
        EXPECT_THROW(SafeFileWriter::writeBinarySet(set.members([](std::ostream& out) {
                         out << "half";
                         throw std::runtime_error("no more data");
                     })),
                     std::runtime_error);
        set.expectUntouched();
    }
    {
        const EarlierSet set("set_rename_fails");
        const fs::path blocked = set.dir / "c.csv";
        expectFailureNaming<common::exception::RuntimeException>(set.members([&](std::ostream& out) {
                                                                     fs::create_directory(blocked);
                                                                     out << "new c";
                                                                 }),
                                                                 set.path("c.csv"));
        set.expectUntouched({"c.csv"});
        EXPECT_TRUE(fs::is_directory(blocked));
    }
    {
        const EarlierSet set("set_folder_in_the_way");
        fs::create_directory(set.dir / "c.csv");
        expectFailureNaming<common::exception::FileOpenException>(set.members(writes("new c")),
                                                                  set.path("c.csv"));
        set.expectUntouched({"c.csv"});
    }
}

namespace {

// Files finished by a writer of their own in a folder "work" inside the set's folder.
std::vector<SafeFileWriter::Finished> finishedSet(const EarlierSet& set, const std::string& third) {
    const fs::path work = set.dir / "work";
    fs::create_directories(work);
    std::vector<SafeFileWriter::Finished> files;
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
        const std::string bytes = name == std::string("c.csv") ? third : "new " + std::string(1, name[0]);
        std::ofstream(work / name, std::ios::binary) << bytes;
        files.push_back({(work / name).string(), set.path(name)});
    }
    return files;
}

template <class Exception>
void expectPlacingFailsNaming(const std::vector<SafeFileWriter::Finished>& files, const std::string& path) {
    try {
        SafeFileWriter::placeSet(files);
        ADD_FAILURE() << "a failed set was reported as put in place";
    } catch (const Exception& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), path.size())), path) << message;
    }
}

} // namespace

TEST(SafeFileWriterTest, FinishedSetIsPutInPlaceWholeAndTheFilesAreGone) {
    const EarlierSet set("placed_whole");
    fs::permissions(set.dir / "b.csv", fs::perms::owner_read | fs::perms::owner_write);
    SafeFileWriter::placeSet(finishedSet(set, "new c"));
    EXPECT_EQ(readAll(set.dir / "a.csv"), "new a");
    EXPECT_EQ(readAll(set.dir / "b.csv"), "new b");
    EXPECT_EQ(readAll(set.dir / "c.csv"), "new c");
    EXPECT_EQ(fs::status(set.dir / "b.csv").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesIn(set.dir), (std::set<std::string>{"a.csv", "b.csv", "c.csv", "work"}));
    EXPECT_TRUE(fs::is_empty(set.dir / "work"));

    // From another file system the files are copied, and a device is written in place.
    const fs::path elsewhere = "/dev/shm";
    if (fs::is_directory(elsewhere)) {
        const fs::path file = elsewhere / ("movarin_placed_" + std::to_string(::getpid()));
        std::ofstream(file, std::ios::binary) << "from afar";
        std::ofstream(set.dir / "null.bin", std::ios::binary) << "to nowhere";
        SafeFileWriter::placeSet({{file.string(), set.path("a.csv")},
                                  {(set.dir / "null.bin").string(), "/dev/null"}});
        EXPECT_EQ(readAll(set.dir / "a.csv"), "from afar");
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(set.dir / "null.bin"));
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
}

// A third member that cannot be put in place (a folder in its way, a finished file missing)
// leaves the earlier set as it was and no finished or temporary file behind; a finished file
// that is its own target is refused and kept.
TEST(SafeFileWriterTest, FinishedSetWhoseThirdMemberFailsLeavesEveryFileAsItWas) {
    {
        const EarlierSet set("placed_folder_in_the_way");
        fs::create_directory(set.dir / "c.csv");
        expectPlacingFailsNaming<common::exception::FileOpenException>(finishedSet(set, "new c"), set.path("c.csv"));
        set.expectUntouched({"c.csv", "work"});
        EXPECT_TRUE(fs::is_empty(set.dir / "work"));
    }
    {
        const EarlierSet set("placed_file_missing");
        std::vector<SafeFileWriter::Finished> files = finishedSet(set, "new c");
        fs::remove(files[2].file);
        expectPlacingFailsNaming<common::exception::RuntimeException>(files, set.path("c.csv"));
        set.expectUntouched({"work"});
        EXPECT_TRUE(fs::is_empty(set.dir / "work"));
    }
    {
        const EarlierSet set("placed_over_itself");
        std::vector<SafeFileWriter::Finished> files = finishedSet(set, "new c");
        files[1].file = set.path("b.csv");
        expectPlacingFailsNaming<common::exception::RuntimeException>(files, set.path("b.csv"));
        set.expectUntouched({"work"});
    }
}

namespace {

// Runs `command` as another program (a shell of its own) and waits for it.
void anotherProgram(const std::string& command) {
    int status = -1;
    common::test::runCommand(command, &status);
    ASSERT_EQ(status, 0) << command;
}

std::string shellQuoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The message of the failure of `save`, which must be a RuntimeException; empty when it
// succeeded.
std::string failureOf(const std::function<void()>& save) {
    try {
        save();
    } catch (const common::exception::RuntimeException& e) {
        return e.what();
    }
    return std::string();
}

// A body that writes `bytes` in two halves and lets another program run `command` between
// them, while the save is under way.
SafeFileWriter::Body writesWhile(const std::string& bytes, const std::string& command) {
    return [bytes, command](std::ostream& out) {
        const std::size_t half = bytes.size() / 2;
        out.write(bytes.data(), static_cast<std::streamsize>(half));
        out.flush();
        anotherProgram(command);
        out.write(bytes.data() + half, static_cast<std::streamsize>(bytes.size() - half));
    };
}

// The failure of a save during which another program changed the file at `path`.
std::string changedWhileSaved(const std::string& path) {
    return "Another program changed the file while it was saved: " + path;
}

// A save of a set's "b.csv", after the writer that makes it.
using WriterSave = std::pair<const char*, std::function<void(const EarlierSet&)>>;

// "b.csv" saved by each writer in turn: alone, alone when changed, with the whole set ("c.csv"
// new), and as a member of a set finished elsewhere and put in place.
std::vector<WriterSave> savesOfBByEachWriter() {
    return {
        {"plain", [](const EarlierSet& set) { SafeFileWriter::writeBinary(set.path("b.csv"), writes("new b")); }},
        {"if_changed",
         [](const EarlierSet& set) { SafeFileWriter::writeBinaryIfChanged(set.path("b.csv"), writes("new b")); }},
        {"set", [](const EarlierSet& set) { SafeFileWriter::writeBinarySet(set.members(writes("new c"))); }},
        {"placed", [](const EarlierSet& set) { SafeFileWriter::placeSet(finishedSet(set, "new c")); }},
    };
}

// What a failed save by the writer named `writer` leaves beside the set's earlier files: a set
// put in place leaves the folder it was finished in.
std::set<std::string> leftBeside(const char* writer) {
    return writer == std::string("placed") ? std::set<std::string>{"work"} : std::set<std::string>{};
}

} // namespace

// Another program removes, replaces, grows or makes the target while a save streams its
// body: the save reports that, naming the file, leaves that program's work as it stands
// and saves nothing again.
TEST(SafeFileWriterTest, ASaveDuringWhichAnotherProgramChangedTheFileIsNoSuccess) {
    const std::string earlier(3 * 1024 * 1024 + 17, 'e');
    {
        // The same bytes streamed again, the file removed meanwhile.
        const fs::path dir = folderWithEarlierFile("race_removed", earlier);
        const fs::path saved = dir / "saved.bin";
        EXPECT_EQ(failureOf([&] {
                      SafeFileWriter::writeBinaryIfChanged(saved.string(), writesWhile(earlier, "rm " + shellQuoted(saved)));
                  }),
                  changedWhileSaved(saved.string()));
        EXPECT_TRUE(fs::is_empty(dir));
    }
    {
        // The same bytes, the file grown meanwhile.
        const fs::path dir = folderWithEarlierFile("race_appended", earlier);
        const fs::path saved = dir / "saved.bin";
        EXPECT_EQ(failureOf([&] {
                      SafeFileWriter::writeBinaryIfChanged(saved.string(),
                                                           writesWhile(earlier, "printf more >> " + shellQuoted(saved)));
                  }),
                  changedWhileSaved(saved.string()));
        EXPECT_TRUE(readAll(saved) == earlier + "more");
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.bin"});
    }
    {
        // Other bytes, another program's file renamed over the target meanwhile.
        const fs::path dir = folderWithEarlierFile("race_renamed_over", earlier);
        const fs::path saved = dir / "saved.bin";
        const std::string command = "printf theirs > " + shellQuoted(dir / "theirs") + " && mv " + shellQuoted(dir / "theirs") +
                                    " " + shellQuoted(saved);
        for (const bool ifChanged : {false, true}) {
            EXPECT_EQ(failureOf([&] {
                          if (ifChanged) {
                              SafeFileWriter::writeBinaryIfChanged(saved.string(), writesWhile("mine", command));
                          } else {
                              SafeFileWriter::writeBinary(saved.string(), writesWhile("mine", command));
                          }
                      }),
                      changedWhileSaved(saved.string()));
            EXPECT_EQ(readAll(saved), "theirs");
            EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.bin"});
        }
    }
    {
        // A new file, made by another program meanwhile.
        const fs::path dir = folderWithEarlierFile("race_made", earlier);
        const fs::path fresh = dir / "fresh.txt";
        EXPECT_EQ(failureOf([&] {
                      SafeFileWriter::writeAscii(fresh.string(), writesWhile("mine", "printf theirs > " + shellQuoted(fresh)));
                  }),
                  changedWhileSaved(fresh.string()));
        EXPECT_EQ(readAll(fresh), "theirs");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"saved.bin", "fresh.txt"}));
    }
}

// Another program renames its file over the target right after the save put its own there:
// the target is not what the save wrote, and the save says so.
TEST(SafeFileWriterTest, AFileReplacedRightAfterTheSaveIsNoSuccess) {
    const fs::path dir = folderWithEarlierFile("replaced_after", "earlier");
    const fs::path saved = dir / "saved.bin";
    const auto theirsOver = [&dir](const std::string& target) {
        anotherProgram("printf theirs > " + shellQuoted(dir / "theirs") + " && mv " + shellQuoted(dir / "theirs") + " " +
                       shellQuoted(target));
    };
    SafeFileWriter::setRenamedHookForTesting(theirsOver);
    const std::string message = failureOf([&] { SafeFileWriter::writeBinary(saved.string(), writes("mine")); });
    SafeFileWriter::setRenamedHookForTesting(nullptr);
    EXPECT_EQ(message, changedWhileSaved(saved.string()));
    EXPECT_EQ(readAll(saved), "theirs");
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.bin"});

    // In a set, the other members go back to what they were; the replaced one keeps the
    // other program's file.
    const EarlierSet set("replaced_after_in_a_set");
    SafeFileWriter::setRenamedHookForTesting([&](const std::string& target) {
        if (fs::path(target).filename() == "b.csv") {
            anotherProgram("printf theirs > " + shellQuoted(set.dir / "theirs") + " && mv " + shellQuoted(set.dir / "theirs") +
                           " " + shellQuoted(target));
        }
    });
    const std::string setMessage = failureOf([&] { SafeFileWriter::writeBinarySet(set.members(writes("new c"))); });
    SafeFileWriter::setRenamedHookForTesting(nullptr);
    EXPECT_EQ(setMessage, changedWhileSaved(set.path("b.csv")));
    EXPECT_EQ(readAll(set.dir / "a.csv"), "earlier a");
    EXPECT_EQ(readAll(set.dir / "b.csv"), "theirs");
    EXPECT_EQ(namesIn(set.dir), (std::set<std::string>{"a.csv", "b.csv"}));
}

namespace {

// Runs `save` on a thread of its own and gives its failure's message, or "blocked" when it
// has not returned within ten seconds (then `unblock` is run, so that it can end).
std::string failureWithin10s(const std::function<void()>& save, const std::function<void()>& unblock) {
    auto running = std::async(std::launch::async, [save] { return failureOf(save); });
    if (running.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        unblock();
        running.wait();
        return "blocked";
    }
    return running.get();
}

} // namespace

// A pipe no program reads blocks an open for writing; a socket cannot be opened at all.
// Neither is a file to save: both are refused at once, with a message, and stay.
TEST(SafeFileWriterTest, APipeOrASocketIsRefusedWithoutWaiting) {
    const fs::path dir = common::test::scratchDir() / "pipe_and_socket";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const fs::path socketPath = dir / "socket";
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("pipe", dir / "link_to_pipe");

    // Opening the pipe for reading lets a writer that waits go on.
    const auto unblock = [&pipe] { ::close(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK)); };
    const std::string refused = "Cannot save to a pipe or socket, which is no file: ";
    for (const fs::path& target : {pipe, socketPath, dir / "link_to_pipe"}) {
        const std::string path = target.string();
        EXPECT_EQ(failureWithin10s([&] { SafeFileWriter::writeBinary(path, writes("x")); }, unblock), refused + path);
        EXPECT_EQ(failureWithin10s([&] { SafeFileWriter::writeBinaryIfChanged(path, writes("x")); }, unblock),
                  refused + path);
        EXPECT_EQ(failureWithin10s([&] { SafeFileWriter::writeBinaryIfChanged(path, std::string("x")); }, unblock),
                  refused + path);
        EXPECT_EQ(failureWithin10s(
                      [&] {
                          SafeFileWriter::writeBinarySet({{(dir / "a.csv").string(), writes("a")}, {path, writes("x")}});
                      },
                      unblock),
                  refused + path);
    }
    // A pipe that a program reads is no file either.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(failureWithin10s([&] { SafeFileWriter::writeBinary(pipe.string(), writes("x")); }, unblock),
              refused + pipe.string());
    ::close(reader);
    ::close(socketFd);

    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_socket(socketPath));
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"pipe", "socket", "link_to_pipe"}));
}

// A link that leads back to itself names no file: the save fails saying so, and the links
// stay links.
TEST(SafeFileWriterTest, ALinkLoopIsRefusedAndStaysAsItWas) {
    const fs::path dir = common::test::scratchDir() / "link_loop";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_symlink("second", dir / "first");
    fs::create_symlink("first", dir / "second");
    fs::create_symlink("self", dir / "self");
    for (const char* name : {"first", "self"}) {
        const std::string path = (dir / name).string();
        const std::string loop = "Cannot save through a loop of symbolic links: " + path;
        EXPECT_EQ(failureOf([&] { SafeFileWriter::writeBinary(path, writes("x")); }), loop);
        EXPECT_EQ(failureOf([&] { SafeFileWriter::writeBinaryIfChanged(path, writes("x")); }), loop);
        EXPECT_EQ(failureOf([&] { SafeFileWriter::writeBinarySet({{path, writes("x")}}); }), loop);
    }
    for (const char* name : {"first", "second", "self"}) {
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    }
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"first", "second", "self"}));
}

// Each replaced file is on the disk before its rename and its folder after it, so that a
// power cut leaves the earlier file or the new one; a file left as it was costs no flush.
TEST(SafeFileWriterTest, ASaveIsOnTheDiskBeforeAndAfterItReplacesTheFile) {
    const fs::path dir = folderWithEarlierFile("durable", "earlier");
    const std::string saved = (dir / "saved.bin").string();
    const auto expectDurable = [&dir](const common::test::DiskSyncRecorder& disk, const std::string& target) {
        const int renamed = disk.renameTo(target);
        ASSERT_GE(renamed, 0) << target;
        EXPECT_GE(disk.syncOfRenamedFile(renamed), 0) << "the new file is flushed before it replaces " << target;
        EXPECT_GT(disk.syncOf(dir.string(), renamed), renamed) << "the folder is flushed after the rename";
    };
    {
        common::test::DiskSyncRecorder disk;
        SafeFileWriter::writeBinary(saved, writes("new"));
        expectDurable(disk, saved);
    }
    {
        common::test::DiskSyncRecorder disk;
        SafeFileWriter::writeBinaryIfChanged(saved, writes("newer"));
        expectDurable(disk, saved);
    }
    {
        common::test::DiskSyncRecorder disk;
        SafeFileWriter::writeBinaryIfChanged(saved, writes("newer"));
        EXPECT_TRUE(disk.events().empty());
    }
    {
        const EarlierSet set("durable_set");
        common::test::DiskSyncRecorder disk;
        SafeFileWriter::writeBinarySet(set.members(writes("new c")));
        for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
            const int renamed = disk.renameTo(set.path(name));
            ASSERT_GE(renamed, 0) << name;
            EXPECT_GE(disk.syncOfRenamedFile(renamed), 0) << name;
            EXPECT_GT(disk.syncOf(set.dir.string(), renamed), renamed) << name;
        }
    }
    {
        const EarlierSet set("durable_placed");
        const std::vector<SafeFileWriter::Finished> files = finishedSet(set, "new c");
        common::test::DiskSyncRecorder disk;
        SafeFileWriter::placeSet(files);
        for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
            const int renamed = disk.renameTo(set.path(name));
            ASSERT_GE(renamed, 0) << name;
            EXPECT_GE(disk.syncOfRenamedFile(renamed), 0) << name;
            EXPECT_GT(disk.syncOf(set.dir.string(), renamed), renamed) << name;
        }
    }
}

// A folder of intermediate files (a project's work folder, packed into an archive that is
// flushed on its own) is left to the disk's own time: neither its files nor the folder are
// flushed, below it at any depth; a folder whose name merely begins the same is flushed as
// any other, and so is the folder once it is given back.
TEST(SafeFileWriterTest, FilesBelowAFolderLeftUnflushedCostNoFlush) {
    const fs::path dir = folderWithEarlierFile("unflushed", "earlier");
    fs::create_directories(dir / "tins");
    const fs::path sibling = common::test::scratchDir() / "unflushed_too";
    fs::create_directories(sibling);
    const auto syncs = [](const common::test::DiskSyncRecorder& disk) {
        int count = 0;
        for (const auto& event : disk.events()) {
            count += event.kind == common::test::DiskSyncRecorder::Event::Sync ? 1 : 0;
        }
        return count;
    };
    struct Unflushed {
        explicit Unflushed(const std::string& folder) : folder(folder) { SafeFileWriter::leaveUnflushedBelow(folder); }
        ~Unflushed() { SafeFileWriter::flushAgainBelow(folder); }
        std::string folder;
    };
    {
        const Unflushed unflushed(dir.string() + "/");
        common::test::DiskSyncRecorder disk;
        SafeFileWriter::writeBinary((dir / "saved.bin").string(), writes("new"));
        SafeFileWriter::writeBinaryIfChanged((dir / "tins" / "a.tin").string(), writes("tin"));
        SafeFileWriter::writeBinarySet({{(dir / "a.csv").string(), writes("a")}, {(dir / "b.csv").string(), writes("b")}});
        EXPECT_EQ(syncs(disk), 0);
        EXPECT_GE(disk.renameTo((dir / "tins" / "a.tin").string()), 0);
        SafeFileWriter::writeBinary((sibling / "x.bin").string(), writes("x"));
        const int renamed = disk.renameTo((sibling / "x.bin").string());
        ASSERT_GE(renamed, 0);
        EXPECT_GE(disk.syncOfRenamedFile(renamed), 0);
        EXPECT_GT(disk.syncOf(sibling.string(), renamed), renamed);
    }
    common::test::DiskSyncRecorder disk;
    SafeFileWriter::writeBinary((dir / "saved.bin").string(), writes("newer"));
    const int renamed = disk.renameTo((dir / "saved.bin").string());
    ASSERT_GE(renamed, 0);
    EXPECT_GE(disk.syncOfRenamedFile(renamed), 0);
    EXPECT_GT(disk.syncOf(dir.string(), renamed), renamed);
    EXPECT_EQ(readAll(dir / "saved.bin"), "newer");
}

// Another program finds the hidden temporary file of "b.csv" and writes into it past its
// end before it is flushed and renamed: the file is longer than the save wrote it and is not
// put in place, by any of the writers; every target keeps its bytes and nothing is left.
TEST(SafeFileWriterTest, ATemporaryFileAnotherProgramWroteIntoIsNotPutInPlace) {
    const auto intrude = [](const std::string& flushed) {
        const std::string name = fs::path(flushed).filename().string();
        if (name.rfind(".b.csv.", 0) == 0 && fs::path(name).extension() == ".tmp") {
            EXPECT_TRUE(common::test::DiskSyncRecorder::writePastEnd(flushed)) << flushed;
        }
    };
    const std::vector<WriterSave> saves = savesOfBByEachWriter();
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        const EarlierSet set(std::string("intruded_") + name);
        common::test::DiskSyncRecorder disk;
        disk.beforeSync(intrude);
        EXPECT_EQ(failureOf([&] { save(set); }), changedWhileSaved(set.path("b.csv")));
        set.expectUntouched(leftBeside(name));
    }
}

namespace {

// Another program's write of as many bytes as the file at `path` holds, over it.
void rewriteInItsSize(const std::string& path) {
    EXPECT_TRUE(common::test::DiskSyncRecorder::rewriteInItsSize(path)) << path;
}

// Puts a file of another program's at `path`, renamed over whatever is there.
void renameTheirsOver(const std::string& path) {
    const fs::path theirs = fs::path(path).parent_path() / "theirs";
    std::ofstream(theirs, std::ios::binary) << "theirs";
    ASSERT_EQ(std::rename(theirs.c_str(), path.c_str()), 0);
}

} // namespace

// Another program finds the hidden temporary file of "b.csv" right before it is flushed and
// renamed, and writes its own bytes of the same length into it, or renames its own file over
// it: the size tells nothing, the file's identity and change time do. The save fails naming
// the target, by each of the writers; every target keeps its bytes and nothing is left.
TEST(SafeFileWriterTest, ATemporaryFileRewrittenInItsSizeOrReplacedIsNotPutInPlace) {
    const std::vector<WriterSave> saves = savesOfBByEachWriter();
    const std::pair<const char*, void (*)(const std::string&)> intrusions[] = {
        {"rewritten", rewriteInItsSize},
        {"renamed_over", renameTheirsOver},
    };
    for (const auto& [intrusion, intrude] : intrusions) {
        for (const auto& [name, save] : saves) {
            SCOPED_TRACE(std::string(intrusion) + " " + name);
            const EarlierSet set(std::string(intrusion) + "_" + name);
            common::test::DiskSyncRecorder disk;
            int intruded = 0;
            disk.beforeSync([&, intrude = intrude](const std::string& flushed) {
                const std::string file = fs::path(flushed).filename().string();
                if (file.rfind(".b.csv.", 0) == 0 && fs::path(file).extension() == ".tmp") {
                    ++intruded;
                    intrude(flushed);
                }
            });
            EXPECT_EQ(failureOf([&] { save(set); }), changedWhileSaved(set.path("b.csv")));
            EXPECT_EQ(intruded, 1);
            set.expectUntouched(leftBeside(name));
        }
    }
}

// A link made at a new file's name during its first save, or a link at the target turned to
// another file during a save, would send the bytes where the name no longer leads while the
// save reports success. The save fails instead; the files on both sides keep their bytes and
// the links stay as the other program left them.
TEST(SafeFileWriterTest, ALinkMadeOrTurnedDuringASaveSendsNoBytesElsewhere) {
    const auto link = [](const fs::path& to, const fs::path& at) {
        return "ln -sfn " + shellQuoted(to) + " " + shellQuoted(at);
    };
    {
        const EarlierSet set("link_made_at_a_new_name");
        const fs::path fresh = set.dir / "fresh.csv";
        EXPECT_EQ(failureOf([&] {
                      SafeFileWriter::writeBinary(fresh.string(), writesWhile("mine", link(set.dir / "a.csv", fresh)));
                  }),
                  changedWhileSaved(fresh.string()));
        EXPECT_TRUE(fs::is_symlink(fresh));
        set.expectUntouched({"fresh.csv"});
    }
    {
        const EarlierSet set("link_made_at_a_new_member");
        const fs::path fresh = set.dir / "c.csv";
        EXPECT_EQ(failureOf([&] {
                      SafeFileWriter::writeBinarySet(set.members(writesWhile("new c", link(set.dir / "a.csv", fresh))));
                  }),
                  changedWhileSaved(fresh.string()));
        EXPECT_TRUE(fs::is_symlink(fresh));
        set.expectUntouched({"c.csv"});
    }
    for (const bool inASet : {false, true}) {
        SCOPED_TRACE(inASet ? "set" : "plain");
        const EarlierSet set(inASet ? "link_turned_in_a_set" : "link_turned");
        const fs::path named = set.dir / "c.csv";
        fs::create_symlink("a.csv", named);
        const std::string turn = link("b.csv", named);
        EXPECT_EQ(failureOf([&] {
                      if (inASet) {
                          SafeFileWriter::writeBinarySet(set.members(writesWhile("new c", turn)));
                      } else {
                          SafeFileWriter::writeBinary(named.string(), writesWhile("new c", turn));
                      }
                  }),
                  changedWhileSaved(named.string()));
        EXPECT_EQ(fs::read_symlink(named), "b.csv");
        set.expectUntouched({"c.csv"});
    }
}

// The target's folder is moved away and another made at its path while a save writes: the
// save fails, and its hidden file goes from the folder it was made in; the moved folder holds
// its earlier file alone and the new one stays empty.
TEST(SafeFileWriterTest, TheHiddenFileGoesWhenTheFolderIsSwappedDuringASave) {
    const fs::path dir = folderWithEarlierFile("folder_swapped", "earlier");
    const fs::path folder = dir / "sub";
    const fs::path moved = dir / "moved";
    const auto swap = "mv " + shellQuoted(folder) + " " + shellQuoted(moved) + " && mkdir " + shellQuoted(folder);
    const std::vector<std::pair<const char*, std::function<void()>>> saves = {
        {"plain", [&] { SafeFileWriter::writeBinary((folder / "saved.bin").string(), writesWhile("mine", swap)); }},
        {"set",
         [&] {
             SafeFileWriter::writeBinarySet({{(folder / "saved.bin").string(), writesWhile("mine", swap)},
                                             {(folder / "other.bin").string(), writes("other")}});
         }},
    };
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        fs::remove_all(folder);
        fs::remove_all(moved);
        fs::create_directories(folder);
        fs::copy_file(dir / "saved.bin", folder / "saved.bin");
        EXPECT_EQ(failureOf(save), changedWhileSaved((folder / "saved.bin").string()));
        EXPECT_EQ(namesIn(moved), std::set<std::string>{"saved.bin"});
        EXPECT_EQ(readAll(moved / "saved.bin"), "earlier");
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

// The folder cannot be flushed after the rename (an error of the disk): the file under the
// target's name is the new one, and the failure says that much rather than that the file
// could not be written.
TEST(SafeFileWriterTest, AFolderFlushFailingAfterTheRenameSaysTheFileWasReplaced) {
    const fs::path dir = folderWithEarlierFile("folder_flush_fails", "earlier");
    const std::string saved = (dir / "saved.bin").string();
    common::test::DiskSyncRecorder disk;
    disk.failFolderSyncs(EIO);
    EXPECT_EQ(failureOf([&] { SafeFileWriter::writeBinary(saved, writes("new")); }),
              "The file was replaced, but the system could not confirm that it is on the disk: " + saved);
    EXPECT_EQ(readAll(saved), "new");
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.bin"});
}

// Another program renames its own file over the hidden temporary file in the moment between
// the last check and the rename itself (inside the rename, here): its file takes the
// target's place for an instant. The save finds it there at once, puts the earlier bytes back
// (and no file where there was none) and fails, by each writer; nothing is left beside.
TEST(SafeFileWriterTest, AFileRenamedOverTheTemporaryAtTheRenameLeavesTheEarlierBytes) {
    std::vector<WriterSave> saves = savesOfBByEachWriter();
    saves.emplace_back("new_in_a_set",
                       [](const EarlierSet& set) { SafeFileWriter::writeBinarySet(set.members(writes("new c"))); });
    saves.emplace_back("new", [](const EarlierSet& set) { SafeFileWriter::writeBinary(set.path("c.csv"), writes("new c")); });
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        const EarlierSet set(std::string("came_through_") + name);
        const std::string member = std::string(name).rfind("new", 0) == 0 ? "c.csv" : "b.csv";
        common::test::DiskSyncRecorder disk;
        int intruded = 0;
        disk.beforeRename([&](const std::string& from) {
            const std::string file = fs::path(from).filename().string();
            if (file.rfind("." + member + ".", 0) == 0 && file.find(".earlier.") == std::string::npos &&
                fs::path(file).extension() == ".tmp" && intruded++ == 0) {
                renameTheirsOver(from);
            }
        });
        EXPECT_EQ(failureOf([&] { save(set); }), changedWhileSaved(set.path(member.c_str())));
        EXPECT_EQ(intruded, 1);
        set.expectUntouched(leftBeside(name));
    }
}
