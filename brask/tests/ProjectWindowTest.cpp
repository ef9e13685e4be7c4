// Project windows and their items, the MDI area's look-ups, the window interfaces as Qt
// sees them, and the view settings in XML.

#include "brask/core/ObjectBrowser.h"
#include "brask/core/View.h"
#include "brask/proj/ProjectFile.h"
#include "brask/window/ProjectMdiArea.h"
#include "brask/window/ProjectWindow.h"
#include "brask/window/ProjectWindowItem.h"
#include "brask/window/WindowProvidingOperationToolBarI.h"
#include "brask/window/WindowWithQDockWidgetI.h"
#include "brask/window/WindowWithViewI.h"
#include "brask/xml/ViewSettingContainer.h"

#include <QDomDocument>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using mvc::window::ProjectMdiArea;
using mvc::window::ProjectWindow;
using mvc::window::ProjectWindowItem;

namespace {

// Forwards the window and its parent project item to the base unchanged; the first test checks
// that `window()` and `parent()` report both back.
class TestWindowItem : public ProjectWindowItem {
public:
    TestWindowItem(ProjectWindow* window, mvc::proj::ProjectItem* parent)
        : ProjectWindowItem(window, parent)
    {
    }
};

// A project window as the application builds one: the item first, then the window, which
// implements the three window interfaces.
class TestWindow : public ProjectWindow,
                   public mvc::window::WindowProvidingOperationToolBarI,
                   public mvc::window::WindowWithViewI,
                   public mvc::window::WindowWithQDockWidgetI<mvc::core::ObjectBrowser> {
    Q_OBJECT
    Q_INTERFACES(mvc::window::WindowProvidingOperationToolBarI mvc::window::WindowWithViewI
                     mvc::window::WindowWithObjectBrowserI)
public:
    // The item is built with `this` before the window is fully constructed, so the item's
    // constructor should only store the pointer. The dock lambda reads `m_browser` when it is
    // called, not when it is set. Setting it before the browser exists therefore holds only while
    // nothing calls it inside this constructor. The view, browser and toolbar are children of the
    // window, so Qt deletes them with it.
    explicit TestWindow(mvc::proj::ProjectItem* file, QWidget* parent = nullptr)
        : ProjectWindow(new TestWindowItem(this, file), parent)
    {
        setDockWidgetFunction([this] { return m_browser; });
        m_view = new mvc::core::View(this);
        m_browser = new mvc::core::ObjectBrowser(this);
        m_toolBar = new QToolBar(this);
    }

    // `generateWindowId` appends its number to this prefix: 3 gives "testWindow3", 12 gives
    // "testWindow12".
    std::string windowIdPrefix() const override { return "testWindow"; }
    QToolBar* operationToolBar() const override { return m_toolBar; }
    mvc::core::View* view() const override { return m_view; }

private:
    mvc::core::View* m_view;
    mvc::core::ObjectBrowser* m_browser;
    QToolBar* m_toolBar;
};

} // namespace

// A new window's id stays empty until `setWindowId` is called; `generateWindowId` only returns a
// string and stores nothing.
TEST(ProjectWindow, IdsAndInterfacesFoundThroughQt)
{
    mvc::proj::ProjectFile file(nullptr);
    TestWindow window(&file);
    EXPECT_EQ(window.generateWindowId(3), "testWindow3");
    EXPECT_EQ(window.windowId(), "");
    window.setWindowId(window.generateWindowId(12));
    EXPECT_EQ(window.windowId(), "testWindow12");
    ASSERT_NE(window.windowItem(), nullptr);
    EXPECT_EQ(window.windowItem()->window(), &window);
    EXPECT_EQ(window.windowItem()->parent(), &file);

    // Casting from a plain `QObject*` makes `qobject_cast` find each interface through the class's
    // Q_INTERFACES list, not through a static C++ conversion.
    QObject* object = &window;
    auto withView = qobject_cast<mvc::window::WindowWithViewI*>(object);
    auto withToolBar = qobject_cast<mvc::window::WindowProvidingOperationToolBarI*>(object);
    auto withDock =
        qobject_cast<mvc::window::WindowWithQDockWidgetI<mvc::core::ObjectBrowser>*>(object);
    ASSERT_TRUE(withView && withToolBar && withDock);
    EXPECT_EQ(withView->view(), window.view());
    EXPECT_EQ(withToolBar->operationToolBar(), window.operationToolBar());
    // The dock widget that the interface returns must be the one browser child made in the
    // constructor.
    EXPECT_EQ(withDock->dockWidget(), window.findChild<mvc::core::ObjectBrowser*>());
}

// The item is a child of the project file (`parent()` is `&file` in the first test), so the two
// owners can be destroyed in either order.
TEST(ProjectWindow, WindowAndProjectFileGoInEitherOrderWithoutDoubleDelete)
{
    {
        auto file = std::make_unique<mvc::proj::ProjectFile>(nullptr);
        auto window = std::make_unique<TestWindow>(file.get());
        QPointer<ProjectWindowItem> item = window->windowItem();
        // Deleting the file deletes its child item. The `QPointer` goes null, `windowItem()` then
        // returns nullptr, and the window's later deletion must not delete the item again.
        file.reset();
        EXPECT_TRUE(item.isNull());
        EXPECT_EQ(window->windowItem(), nullptr);
        window.reset();
    }
    {
        auto file = std::make_unique<mvc::proj::ProjectFile>(nullptr);
        auto window = std::make_unique<TestWindow>(file.get());
        QPointer<ProjectWindowItem> item = window->windowItem();
        // Deleting the window takes its item with it, which leaves the file with no children.
        window.reset();
        EXPECT_TRUE(item.isNull());
        EXPECT_TRUE(file->children().isEmpty());
    }
}

// `addSubWindow` gives each widget to the area, so the raw `new`s here are freed by closing, not
// by the test.
TEST(ProjectMdiArea, LookUpsSkipPlainSubWindowsThatClosingStillCloses)
{
    mvc::proj::ProjectFile file(nullptr);
    ProjectMdiArea area(nullptr);
    auto first = new TestWindow(&file);
    auto plain = new QWidget;
    auto second = new TestWindow(&file);
    first->setWindowId("shared");
    second->setWindowId("shared");
    QPointer<QMdiSubWindow> subs[] = {area.addSubWindow(first), area.addSubWindow(plain),
                                      area.addSubWindow(second)};
    QPointer<QWidget> contents[] = {first, plain, second};

    // Only `ProjectWindow` contents are listed, in the order they were added; the plain widget is
    // skipped.
    EXPECT_EQ(area.allSubWindows(), (std::vector<ProjectWindow*>{first, second}));
    // With a duplicate id, the first window added is returned; matching is exact, so a trailing
    // space or an empty id finds nothing.
    EXPECT_EQ(area.findByWindowId("shared"), first);
    EXPECT_EQ(area.findByWindowId("shared "), nullptr);
    EXPECT_EQ(area.findByWindowId(""), nullptr);
    second->setWindowId("other");
    EXPECT_EQ(area.findByWindowId("other"), second);

    // Closing also removes the plain sub-window. Every frame and content is deleted, and each
    // window's item leaves the file.
    area.closeAllSubWindows();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    for (const auto& sub : subs) {
        EXPECT_TRUE(sub.isNull());
    }
    for (const auto& content : contents) {
        EXPECT_TRUE(content.isNull());
    }
    EXPECT_TRUE(file.children().isEmpty());
    EXPECT_TRUE(area.allSubWindows().empty());
}

// --- view settings ----------------------------------------------------------------------

namespace {

QString saveSettings(const mvc::core::View& view)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartElement("View");
    // The container's constructor takes a non-const `View*`, hence the cast. The attributes land
    // on the "View" element written around it.
    mvc::xml::ViewSettingContainer(const_cast<mvc::core::View*>(&view)).save(&writer);
    writer.writeEndElement();
    return text;
}

QDomElement element(const QString& text)
{
    // A `QDomElement` shares nodes with its document, so the document must outlive the returned
    // element. Each call replaces the content, which makes an element from an earlier call stale.
    static QDomDocument document; // keeps the element's nodes alive
    document.setContent(text);
    return document.documentElement();
}

} // namespace

TEST(ViewSettingContainer, RoundTripsExactlyInAttributeOrderAndDefaultsWithoutTouchingTheOrigin)
{
    mvc::core::View source;
    source.setCenterPoint(QPointF(123456.789012345, -0.1));
    source.setScale(1.0 / 3.0);
    source.setAngleDegree(-37.5);
    const QString text = saveSettings(source);

    QXmlStreamReader reader(text);
    reader.readNextStartElement();
    QStringList names;
    // The written attributes are read back in order: centerX, centerY, scale, angle.
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        names << attribute.name().toString();
    }
    EXPECT_EQ(names, (QStringList{"centerX", "centerY", "scale", "angle"}));

    mvc::core::View target;
    // Fitting gives the target a local origin other than the default, so any load that reset the
    // origin would show up in the checks below.
    target.resize(400, 200);
    target.fit(QRectF(1000, 2000, 40, 20));
    const QPointF origin = target.localOrigin();
    mvc::xml::ViewSettingContainer container(&target);
    container.load(element(text));
    // Exact equality, for values such as 1/3 and 123456.789012345, requires the saved text to
    // carry enough digits to parse back to the same doubles.
    EXPECT_EQ(target.centerPoint(), source.centerPoint());
    EXPECT_EQ(target.scale(), source.scale());
    EXPECT_EQ(target.angleDegree(), source.angleDegree());
    EXPECT_EQ(target.localOrigin(), origin);

    // An element with no attributes loads the defaults: centre (0, 0), scale 1, angle 0.
    container.load(element("<View/>"));
    EXPECT_EQ(target.centerPoint(), QPointF(0, 0));
    EXPECT_EQ(target.scale(), 1.0);
    EXPECT_EQ(target.angleDegree(), 0.0);
    EXPECT_EQ(target.localOrigin(), origin);

    // Numbers a view cannot take read as the defaults.
    target.setScale(5.0);
    // Non-finite values give the defaults, and so does a scale of 0; the earlier scale of 5 is not
    // kept.
    container.load(element(R"(<View centerX="nan" centerY="inf" scale="0" angle="-inf"/>)"));
    EXPECT_EQ(target.centerPoint(), QPointF(0, 0));
    EXPECT_EQ(target.scale(), 1.0);
    EXPECT_EQ(target.angleDegree(), 0.0);
}

// What a crafted file gives is bounded as the view bounds its own navigation, so that no
// paint works on numbers of 1e300; what is no finite number gives the default.
TEST(ViewSettingContainer, ValuesBeyondWhatTheViewTakesAreBounded)
{
    mvc::core::View target;
    target.resize(400, 200);
    mvc::xml::ViewSettingContainer container(&target);
    const double m = mvc::core::View::MAX_CENTER_MAGNITUDE;

    container.load(
        element(R"(<View centerX="1e300" centerY="-5e9" scale="1e300" angle="1e300"/>)"));
    // The magnitude 1e300 and -5e9 both clamp to MAX_CENTER_MAGNITUDE with their signs, so this
    // check requires that bound to lie below 5e9.
    EXPECT_EQ(target.centerPoint(), QPointF(m, -m));
    EXPECT_EQ(target.scale(), mvc::core::View::MAX_SCALE);
    EXPECT_LT(std::fabs(target.angleDegree()), 360.0);

    container.load(
        element(R"(<View centerX="12.5" centerY="-3" scale="1e-300" angle="-725"/>)"));
    EXPECT_EQ(target.centerPoint(), QPointF(12.5, -3));
    EXPECT_EQ(target.scale(), mvc::core::View::MIN_SCALE);
    // The angle is reduced by whole turns: -725 + 720 = -5. A scale of 1e-300 rises to MIN_SCALE.
    EXPECT_EQ(target.angleDegree(), -5.0);

    container.load(element(R"(<View centerX="-inf" centerY="2e9" scale="-1" angle="inf"/>)"));
    // -inf gives 0 while 2e9 clamps to m. A scale of -1 gives the default 1, not MIN_SCALE, and an
    // infinite angle gives 0.
    EXPECT_EQ(target.centerPoint(), QPointF(0, m));
    EXPECT_EQ(target.scale(), 1.0);
    EXPECT_EQ(target.angleDegree(), 0.0);
}

#include "ProjectWindowTest.moc"
