// Sizes, positions and scales that a crafted "project.xml" gives are bounded before the open
// uses them: the project window's frame to the MDI area (a frame of 30000 x 30000 pixels took
// seconds and gigabytes to paint, one of 2e9 asked for a picture of petabytes), the main
// view's centre, scale and angle to what its own navigation reaches, a background picture's
// placement and a polygon's line width to what their dialogs offer. The project opens, paints
// and saves the bounded values.
#include "MainWindowTestSupport.h"
#include "ProjectTestSupport.h"

#include "brask/core/Model.h"
#include "brask/core/View.h"
#include "brask/window/ProjectMdiArea.h"
#include "movarin/sections/GeoDataGroupItem.h"
#include "movarin/sections/GeoDataPolygonItem.h"
#include "movarin/sections/GeoDataTopForEditItem.h"
#include "movarin/shell/EditModeMainWindow.h"
#include "movarin/shell/EditModeMainWindowModel.h"
#include "movarin/shell/EditModeMainWindowModelRootItem.h"
#include "movarin/shell/MainWindowActionManager.h"
#include "movarin/shell/ProjectFile.h"
#include "movarin/survey/BackgroundImageGroupItem.h"
#include "movarin/survey/BackgroundImageItem.h"

#include "orlin/core/Polygon.h"
#include "pelkas/GdalImage.h"
#include "pelkas/GdalImageSetting.h"

#include "support/QtPrinters.h"

#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QMdiSubWindow>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace varnel::test {
namespace {

using Script = guimisc::UserDialogScript;
using mvc::core::View;

/// `text` with the attributes of the first element `<tag` set as `values` says ("name",
/// "value" pairs; each attribute is there already).
QByteArray withAttributes(QByteArray text, const QByteArray& tag,
                          const std::vector<std::pair<QByteArray, QByteArray>>& values)
{
    const int element = text.indexOf("<" + tag + " ");
    EXPECT_GE(element, 0) << tag.constData();
    for (const auto& [name, value] : values) {
        const QByteArray key = " " + name + "=\"";
        const int at = text.indexOf(key, element);
        EXPECT_GT(at, element) << name.constData();
        const int from = at + key.size();
        text.replace(from, text.indexOf('"', from) - from, value);
    }
    return text;
}

class StoredSizeTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window().newEditProject();
        ASSERT_NE(editWindow(), nullptr);
        editWindow()->setTin(squareGridTin(4));
        QImage picture(8, 6, QImage::Format_ARGB32);
        picture.fill(qRgb(40, 120, 40));
        editWindow()->setBackgroundImages({QStringLiteral("field.png")}, {picture},
                                          {imagePlacement(0, 40, 5, 0)});
        GeoDataGroupItem* roughness = root()->geoDataTopItem()->groupItem(QStringLiteral("roughness"));
        GeoDataPolygonItem* polygon = roughness->createPolygonItem(QStringLiteral("bed"));
        polygon->setPolygon(new tin::core::Polygon({{0, 0, -1}, {30, 0, -1}, {30, 30, -1}}));
        polygon->setValue(0.03);
        roughness->attachChildAtFront(polygon);
        m_good = saveAs(QStringLiteral("good.emvn"));
        ASSERT_FALSE(m_good.isEmpty());
        ASSERT_TRUE(window().closeProject());
    }

    EditModeMainWindow* editWindow()
    {
        return window().project()
                   ? qobject_cast<EditModeMainWindow*>(window().project()->projectWindow())
                   : nullptr;
    }
    EditModeMainWindowModelRootItem* root() { return editWindow()->model()->rootItem(); }

    /// The good archive with its "project.xml" changed by `change`, opened from the File menu;
    /// the message boxes shown.
    std::vector<Script::Record> openCrafted(const std::function<QByteArray(QByteArray)>& change)
    {
        const QString archive = file(QStringLiteral("crafted.emvn"));
        repackArchive(m_good, archive, [&](const QDir& folder) {
            const QString xml = folder.filePath(QStringLiteral("project.xml"));
            ASSERT_TRUE(writeFileBytes(xml, change(fileBytes(xml))));
        });
        Script script;
        script.answerFile(archive);
        window().actionManager()->action(QStringLiteral("Open"))->trigger();
        return script.messageBoxes();
    }

    /// The project's window frame lies within the MDI area, and the main view within it.
    void expectFrameWithinTheArea()
    {
        const QRect area = window().mdiArea()->viewport()->rect();
        QMdiSubWindow* frame = ProjectSession::subWindowOf(editWindow());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(area.contains(frame->geometry())) << frame->geometry().width() << " x "
                                                      << frame->geometry().height();
        const QSize view = editWindow()->view()->size();
        EXPECT_LE(view.width(), area.width());
        EXPECT_LE(view.height(), area.height());
        EXPECT_GT(view.width(), 0);
    }

    /// "Save" from the File menu, then the element `tag` of the saved "project.xml" as a
    /// second reader sees it.
    XmlElement savedElement(const QStringList& path)
    {
        Script script;
        window().project()->projectFile()->setModified(true);
        window().actionManager()->action(QStringLiteral("Save"))->trigger();
        EXPECT_TRUE(script.messageBoxes().empty());
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), window().project()->filename(), "project.xml"});
        EXPECT_TRUE(unzip.waitForFinished(30000));
        const QString xml = file(QStringLiteral("saved.xml"));
        EXPECT_TRUE(writeFileBytes(xml, unzip.readAllStandardOutput()));
        XmlElement element = readXmlFile(xml);
        for (const QString& name : path) {
            const XmlElement child = element.child(name);
            element = child;
        }
        return element;
    }

    QString m_good;
};

TEST_F(StoredSizeTest, AHugeWindowFrameIsBoundedToTheMdiArea)
{
    const std::pair<QByteArray, QByteArray> frames[] = {
        {"0", "30000"}, {"-2000000000", "2000000000"}, {"900", "-5"}};
    for (const auto& [position, size] : frames) {
        SCOPED_TRACE(size.toStdString());
        EXPECT_TRUE(openCrafted([&](const QByteArray& xml) {
                        return withAttributes(xml, "WindowGeometry",
                                              {{"x", position},
                                               {"y", position},
                                               {"width", size},
                                               {"height", size},
                                               {"maximized", "false"}});
                    }).empty());
        ASSERT_NE(editWindow(), nullptr);
        expectFrameWithinTheArea();
        const XmlElement saved = savedElement({"Windows", "Window", "WindowGeometry"});
        EXPECT_LE(saved.attributes["width"].toInt(), window().mdiArea()->viewport()->width());
        EXPECT_LE(saved.attributes["height"].toInt(), window().mdiArea()->viewport()->height());
        EXPECT_GE(saved.attributes["x"].toInt(), 0);
    }
}

TEST_F(StoredSizeTest, AViewSettingAndPlacementsOfNoSaneSizeAreBounded)
{
    EXPECT_TRUE(openCrafted([](QByteArray xml) {
                    xml = withAttributes(xml, "View",
                                         {{"centerX", "nan"},
                                          {"centerY", "1e300"},
                                          {"scale", "1e300"},
                                          {"angle", "725"}});
                    xml = withAttributes(xml, "BackgroundImage",
                                         {{"scale", "1e300"}, {"angle", "-1e300"},
                                          {"topLeftX", "5e9"}});
                    return withAttributes(xml, "GeoDataPolygon", {{"lineWidth", "2000000000"}});
                }).empty());
    ASSERT_NE(editWindow(), nullptr);
    View* view = editWindow()->view();
    EXPECT_EQ(view->angleDegree(), 5.0);
    EXPECT_LE(std::fabs(view->centerPoint().x()), View::MAX_CENTER_MAGNITUDE);
    EXPECT_LE(std::fabs(view->centerPoint().y()), View::MAX_CENTER_MAGNITUDE);
    EXPECT_GE(view->scale(), View::MIN_SCALE);
    EXPECT_LE(view->scale(), View::MAX_SCALE);

    const auto images = root()->backgroundImageGroupItem()->childItems();
    ASSERT_EQ(images.size(), 1u);
    const gdalimg::GdalImageSetting placement =
        qobject_cast<BackgroundImageItem*>(images.front())->image()->setting();
    EXPECT_EQ(placement.scale(), gdalimg::GdalImageSetting::scaleMax);
    EXPECT_EQ(placement.angle(), std::fmod(-1e300, 360.0));
    EXPECT_EQ(placement.topLeft(), QPointF(1e9, 40));
    const auto shapes =
        root()->geoDataTopItem()->groupItem(QStringLiteral("roughness"))->childItems();
    ASSERT_EQ(shapes.size(), 1u);
    auto bed = qobject_cast<GeoDataPolygonItem*>(shapes.front());
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->setting().lineWidth.value(), 15);

    // The window paints, and what is saved reads back as it stands.
    editWindow()->grab();
    const XmlElement saved = savedElement({"Windows", "Window", "View"});
    EXPECT_EQ(saved.attributes["angle"], "5");
    EXPECT_LE(std::fabs(saved.attributes["centerY"].toDouble()), View::MAX_CENTER_MAGNITUDE);
    EXPECT_LE(saved.attributes["scale"].toDouble(), View::MAX_SCALE);
}

} // namespace
} // namespace varnel::test
