// links: varnel
//
// "Save" of a create-mode project with a large background picture whose picture did not
// change since the last save, beside the same project's "Save" without the picture, in one
// offscreen main window of 1000 x 800 pixels:
// - BM_SaveWithoutPicture: the new project saved with "Save As" once, then marked modified
//   and saved with "Save", the project as it is before the picture comes;
// - BM_SaveFirstWithPicture: the real orthophoto autzen.jpg (3248 x 4385 RGB, with its world
//   file) imported through the group's "Import" and the project saved once: the picture is
//   encoded as PNG (reported, not a goal);
// - BM_SaveWithUnchangedPicture: marked modified and saved again, the picture unchanged;
// - BM_SaveWithoutPictureAfter: the picture deleted and the project saved again, the same
//   baseline once more, so that a machine busier during one of them shows.
// Every save must leave the project unmodified and show no message box.
// Goal: a save with the unchanged picture costs at most 0.5 s more than one without it.
//
// BenchSupport.h (orlin) comes before any Qt header: Qt's keyword macros would spoil it.
#include "BenchSupport.h"
#include "ProgramBenchSupport.h"

#include "movarin/shell/CreateModeMainWindow.h"
#include "movarin/shell/CreateModeMainWindowModel.h"
#include "movarin/shell/CreateModeMainWindowModelRootItem.h"
#include "movarin/shell/MainWindow.h"
#include "movarin/shell/MainWindowActionManager.h"
#include "movarin/shell/Project.h"
#include "movarin/shell/ProjectFile.h"
#include "movarin/survey/BackgroundImageGroupItem.h"
#include "movarin/survey/BackgroundImageGroupItemController.h"
#include "pelkas/GdalImageLoader.h"

#include <guimisc/UserDialogScript.h>

#include <QAction>
#include <QMessageBox>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

const std::string jpegPath = std::string(MOVARIN_SHARED_DATA_DIR) + "/real/image/autzen.jpg";

struct Scene {
    varnel::MainWindow window;
    varnel::CreateModeMainWindow* projectWindow = nullptr;
};

std::unique_ptr<Scene> g_scene;

QAction* action(const char* name)
{
    QAction* a = g_scene->window.actionManager()->action(QLatin1String(name));
    if (!a) {
        throw std::runtime_error(std::string("no action ") + name);
    }
    return a;
}

varnel::BackgroundImageGroupItem* group()
{
    return g_scene->projectWindow->model()->rootItem()->backgroundImageGroupItem();
}

varnel::BackgroundImageGroupItemController* groupController()
{
    return static_cast<varnel::BackgroundImageGroupItemController*>(group()->controller());
}

void setUpScene(const bench::ScratchDir& scratch)
{
    gdalimg::GdalImageLoader::init();
    g_scene = std::make_unique<Scene>();
    Scene& s = *g_scene;
    s.window.resize(1000, 800);
    s.window.show();
    s.window.newCreateProject();
    s.projectWindow = s.window.findChild<varnel::CreateModeMainWindow*>();
    if (!s.projectWindow) {
        throw std::runtime_error("no create-mode project window");
    }
    guimisc::UserDialogScript script;
    script.answerFile(QString::fromStdString(scratch.file("picture.cmvn")));
    action("Save As")->trigger();
    if (s.window.project()->projectFile()->isModified() || !script.messageBoxes().empty()) {
        throw std::runtime_error("the first save failed");
    }
}

// Seconds of one "Save" of the project marked modified.
double timedSave()
{
    guimisc::UserDialogScript script;
    varnel::Project* project = g_scene->window.project();
    project->projectFile()->setModified(true);
    const bench::Clock::time_point start = bench::Clock::now();
    action("Save")->trigger();
    const double seconds = bench::secondsSince(start);
    if (project->projectFile()->isModified() || !script.records().empty()) {
        throw std::runtime_error("the save failed");
    }
    return seconds;
}

void saves(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(timedSave());
    }
}

void BM_SaveWithoutPicture(benchmark::State& state)
{
    saves(state);
}

void BM_SaveFirstWithPicture(benchmark::State& state)
{
    if (group()->childItems().empty()) {
        guimisc::UserDialogScript script;
        script.answerFile(QString::fromStdString(jpegPath));
        groupController()->importAction()->trigger();
        if (group()->childItems().size() != 1 || !script.messageBoxes().empty()) {
            state.SkipWithError("the picture was not imported");
            return;
        }
    }
    saves(state);
}

void BM_SaveWithUnchangedPicture(benchmark::State& state)
{
    if (group()->childItems().empty()) {
        state.SkipWithError("run after BM_SaveFirstWithPicture");
        return;
    }
    saves(state);
}

void BM_SaveWithoutPictureAfter(benchmark::State& state)
{
    if (!group()->childItems().empty()) {
        guimisc::UserDialogScript script;
        script.answer(QMessageBox::Yes);
        groupController()->deleteAllAction()->trigger();
    }
    saves(state);
}

} // namespace

BENCHMARK(BM_SaveWithoutPicture)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_SaveFirstWithPicture)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_SaveWithUnchangedPicture)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_SaveWithoutPictureAfter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

int main(int argc, char** argv)
{
    return bench::runInProgram(
        argc, argv, "movarin_bench_background_save_", setUpScene,
        [](const bench::RatioReporter& reporter) {
            const auto time = [&reporter](const std::string& name, const char* iterations) {
                const auto it = reporter.times.find(name + iterations + "/manual_time");
                return it == reporter.times.end() ? -1.0 : it->second / 1000.0;
            };
            const double without = time("BM_SaveWithoutPicture", "/iterations:5");
            const double after = time("BM_SaveWithoutPictureAfter", "/iterations:5");
            const double first = time("BM_SaveFirstWithPicture", "/iterations:1");
            const double unchanged = time("BM_SaveWithUnchangedPicture", "/iterations:5");
            if (without < 0 || after < 0 || unchanged < 0) {
                return;
            }
            const double bare = 0.5 * (without + after);
            std::printf("save without picture %.3f s (before) %.3f s (after); first save with "
                        "picture %.3f s\n",
                        without, after, first);
            std::printf("save with unchanged picture %.3f s: %.3f s more than without, ratio "
                        "%.2f (goal: at most 0.5 s more)\n",
                        unchanged, unchanged - bare, unchanged / bare);
            std::printf("peak resident %.0f MB\n", bench::peakResidentMb());
        },
        [] { g_scene.reset(); });
}
