#include "display/display_settings_store.h"
#include "images/image_mono.h"
#include "images/image_rgb8.h"
#include "orbisk-qt/image_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orbisk;

std::unique_ptr<Image> Frame(int pixelType)
{
    std::unique_ptr<Image> image;
    switch (pixelType) {
    case IMAGE_MONO16:
        image = std::make_unique<ImageMono16>();
        break;
    case IMAGE_RGB8:
        image = std::make_unique<ImageRGB8>();
        break;
    default:
        image = std::make_unique<ImageMono8>();
        break;
    }
    image->Allocate(2048, 2048);
    for (size_t i = 0; i < image->ByteSize(); ++i)
        image->GetBuffer()[i] = static_cast<uint8_t>(i * 7);
    return image;
}

// A live 2048 x 2048 frame into a 600 x 600 view, as a window repaint does it.
void BM_PaintFrameIntoView(benchmark::State& state)
{
    const std::unique_ptr<Image> image = Frame(static_cast<int>(state.range(0)));
    const bool withOverlay = state.range(1) != 0;
    DisplayOverlay overlay(DisplaySettingsStore(std::make_shared<InMemorySettingsStore>()));
    overlay.m_ShowMarker1 = overlay.m_ShowMarker2 = overlay.m_ShowGrid = overlay.m_ShowResizeRect = true;
    QImage view(600, 600, QImage::Format_RGB32);
    ImagePainter painter;
    for (auto _ : state) {
        QPainter device(&view);
        benchmark::DoNotOptimize(
            painter.DrawImage(image.get(), device, true, 600, 600, 0, withOverlay ? &overlay : nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintFrameIntoView)
    ->ArgNames({"type", "overlay"})
    ->Args({IMAGE_MONO8, 0})
    ->Args({IMAGE_MONO16, 0})
    ->Args({IMAGE_RGB8, 0})
    ->Args({IMAGE_MONO8, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
