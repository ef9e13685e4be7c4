// Every writer that takes a path saves through the safe-save helper: a save that fails part
// way keeps the earlier file byte for byte and leaves no temporary file; a save through a
// symbolic link replaces the file the link leads to.

#include "IoTestSupport.h"

#include "common/exception/RuntimeException.h"
#include "common/test/FileSizeLimit.h"
#include "orlin/core/Point2D.h"
#include "orlin/core/Point2DIRing.h"
#include "orlin/core/PointSet.h"
#include "orlin/core/Polygon.h"
#include "orlin/core/Polyline.h"
#include "orlin/io/BinPointContainerExporter.h"
#include "orlin/io/BinPolygonExporter.h"
#include "orlin/io/BinPolylineExporter.h"
#include "orlin/io/StlTinExporter.h"
#include "orlin/io/TextPoint2DIRingExporter.h"
#include "orlin/io/TextTinExporter.h"
#include "orlin/io/TinTinExporter.h"
#include "orlin/io/TinTinImporter.h"
#include "orlin/io/TpoPointSetExporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace fs = std::filesystem;
using tin::core::Point2D;

namespace {

using Save = std::function<void(const std::string& path)>;

// A named save action: the name goes into the scoped trace so a failed expectation says which
// writer broke, and save writes the data it captured to the given path.
struct Writer {
    const char* name;
    Save save;
};

// Each writer writes well over the lowered file-size limit. The writers own what they write
// and it goes with them: points kept to the end of the process would be live in the point
// factory for every test after this one.
std::vector<Writer> writers() {
    // One 30 by 30 grid triangulation serves all three TIN writers; each lambda copies the shared
    // pointer, so the data lives exactly as long as the returned vector.
    const auto tin = std::make_shared<const tin::core::Tin>(iotest::gridTin(30, 30));
    // 1000 points whose y cycles through (i * 7) % 13, shared by the polygon and polyline writers.
    const auto points = [] {
        std::vector<Point2D> v;
        for (int i = 0; i < 1000; ++i) {
            v.emplace_back(i, (i * 7) % 13);
        }
        return v;
    }();
    // 1000 points on a circle of radius 1000 with ids 0 to 999; steps of 0.00628 radians cover
    // nearly a full turn, and the first point is pushed again so the last equals the first.
    const auto ring = [] {
        std::vector<std::shared_ptr<tin::core::Point2DI>> v;
        for (int i = 0; i < 1000; ++i) {
            v.push_back(std::make_shared<Point2D>(std::cos(i * 0.00628) * 1000, std::sin(i * 0.00628) * 1000, i));
        }
        v.push_back(v.front());
        return std::make_shared<tin::core::Point2DIRing>(v);
    }();
    // 1000 three-dimensional points for the two point writers.
    const auto set = [] {
        auto s = std::make_shared<tin::core::PointSet>();
        for (int i = 0; i < 1000; ++i) {
            s->addPoint(tin::core::Point(i * 1.5, i % 17, i * 0.25));
        }
        return s;
    }();
    using namespace tin::io;
    return {
        {"TIN archive", [tin](const std::string& p) { TinTinExporter().exportTin(p.c_str(), *tin); }},
        {"binary STL", [tin](const std::string& p) { StlTinExporter(STL_BINARY).exportTin(p.c_str(), *tin); }},
        {"ASCII STL", [tin](const std::string& p) { StlTinExporter(STL_ASCII).exportTin(p.c_str(), *tin); }},
        {"point text", [set](const std::string& p) { TpoPointSetExporter().exportPointSet(p.c_str(), *set); }},
        {"binary points",
         [set](const std::string& p) {
             // points() is stored once so that begin and end come from the same container.
             const auto all = set->points();
             BinPointContainerExporter().exportPoints(p.c_str(), all.begin(), all.end(), -1);
         }},
        {"polygon", [points](const std::string& p) { BinPolygonExporter().exportPolygon(p.c_str(), tin::core::Polygon(points)); }},
        {"polyline",
         [points](const std::string& p) { BinPolylineExporter().exportPolyline(p.c_str(), tin::core::Polyline(points)); }},
        {"TIN text dump", [tin](const std::string& p) { TextTinExporter().exportTin(p.c_str(), *tin); }},
        {"ring text dump",
         [ring](const std::string& p) {
             TextPoint2DIRingExporter().exportPoint2DIRing(p.c_str(), *ring, TextPoint2DIRingExporter::COORDINATES);
         }},
    };
}

// Anything from an earlier run is removed, so a later listing holds only what this test made.
fs::path freshFolder(const std::string& name) {
    const fs::path dir = iotest::scratchDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Bare file names in a set: comparing with a one-name set catches any leftover file, whatever it
// is called.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace

TEST(ExporterSafeSaveTest, FailedSaveKeepsTheEarlierFileAndNamesTheTarget) {
    // Written before the failing save, then compared byte for byte after it.
    const std::string earlier = "last week's file, which must survive";
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        // A fresh folder per writer, so a file left by one writer is not blamed on the next.
        const fs::path dir = freshFolder("failed");
        const std::string target = (dir / "saved.out").string();
        iotest::writeFile(target, earlier);
        {
            // The limit lives only in this block and is gone before the unlimited save below;
            // asserting active() stops the test where the limit could not be set, rather than
            // reporting each writer as failing.
            common::test::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.active());
            try {
                writer.save(target);
                // Reached only when the save returned without throwing.
                ADD_FAILURE() << "a save past the file-size limit was reported as success";
            } catch (const common::exception::RuntimeException& e) {
                // The error message must name the path that was being saved.
                EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(iotest::readFile(target), earlier);
        // The earlier file is the only entry, so no temporary file was left beside it.
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.out"});

        // Without the limit the same save replaces the file.
        writer.save(target);
        // More than 4096 bytes shows that the same save does succeed once the limit is lifted, so
        // the earlier failure came from the limit.
        EXPECT_GT(fs::file_size(target), 4096u);
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"saved.out"});
    }
}

TEST(ExporterSafeSaveTest, SaveThroughASymbolicLinkReplacesTheLinkedFile) {
    const fs::path realDir = freshFolder("linked");
    const fs::path linkDir = freshFolder("links");
    iotest::writeFile((realDir / "river.tin").string(), "old");
    // The target is reached only through a link in a separate folder.
    fs::create_symlink(realDir / "river.tin", linkDir / "river.tin");

    const tin::core::Tin tin = iotest::gridTin(3, 2);
    tin::io::TinTinExporter().exportTin((linkDir / "river.tin").c_str(), tin);

    // The link must still be a link, the real folder must hold only the one file, and that file
    // must read back with the saved triangles.
    EXPECT_TRUE(fs::is_symlink(linkDir / "river.tin"));
    EXPECT_EQ(namesIn(realDir), std::set<std::string>{"river.tin"});
    const tin::core::Tin back = tin::io::TinTinImporter().importTin((realDir / "river.tin").c_str());
    EXPECT_EQ(iotest::triangleKeys(back), iotest::triangleKeys(tin));
}
