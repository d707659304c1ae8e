/*
 * Times the drawing work behind a window repaint, all of it into QImages in memory, so no window
 * is needed. One benchmark paints a camera frame through ImagePainter, with or without the
 * overlay; two others share a chart filled by FillChart and time its background and its series
 * separately. The program has its own main because Qt's application object must exist before text
 * is drawn.
 */
#include "controls/core/chart_line_serie.h"
#include "controls/core/chart_model.h"
#include "controls/qt_chart_canvas.h"
#include "display/display_settings_store.h"
#include "images/image_mono.h"
#include "images/image_rgb8.h"
#include "orbisk-qt/image_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace orbisk;
using namespace controls;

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
    // The fill goes byte by byte, whatever the pixel type, and wraps at 256: byte 37 gets 259 -
    // 256 = 3.
    for (size_t i = 0; i < image->ByteSize(); ++i)
        image->GetBuffer()[i] = static_cast<uint8_t>(i * 7);
    return image;
}

// A live 2048 x 2048 frame into a 600 x 600 view, as a window repaint does it.
void BM_PaintFrameIntoView(benchmark::State& state)
{
    const std::unique_ptr<Image> image = Frame(static_cast<int>(state.range(0)));
    const bool withOverlay = state.range(1) != 0;
    // The overlay is built in every case but handed to the painter only when asked for; the
    // in-memory store keeps a user's saved settings out of the figures.
    DisplayOverlay overlay(DisplaySettingsStore(std::make_shared<InMemorySettingsStore>()));
    overlay.m_ShowMarker1 = overlay.m_ShowMarker2 = overlay.m_ShowGrid = overlay.m_ShowResizeRect = true;
    QImage view(600, 600, QImage::Format_RGB32);
    ImagePainter painter;
    for (auto _ : state) {
        // Made anew each round, as in a repaint, so its start and end are timed; it must end
        // before the next one opens on the same image.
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

// A live chart of 600 x 400 with three full series (3600 points each), one of
// them 2 pixels wide, as a test shows after an hour at 1 Hz.
void FillChart(ChartModel& model)
{
    model.m_Title.AddString("Stretch");
    model.m_Title.SetFont(110, "Segoe UI");
    model.GetBottomAxis()->SetMinMax(0.0, 60.0);
    model.GetBottomAxis()->SetScrolling(true);
    model.GetBottomAxis()->m_Label.SetText("Time (S)");
    model.GetLeftAxis()->m_Automatic = true;
    model.GetLeftAxis()->m_Label.SetText("Force (mN)");
    for (int s = 0; s < 3; ++s) {
        auto* serie = static_cast<CChartLineSerie*>(model.AddSerie(CChartSerie::kLine));
        serie->m_PenWidth = s == 0 ? 2 : 1;
        // 100 points more than the ring size, so that each series is full. The x values run far
        // past the 60 s axis, which is set to scroll.
        for (int i = 0; i < CChartSerie::kRingSize + 100; ++i)
            serie->AddPoint(0.05 * i, 50.0 * (s + 1) * std::sin(0.01 * i + s));
    }
}

// One full redraw: layout and background.
void BM_ChartBackground(benchmark::State& state)
{
    ChartModel model;
    FillChart(model);
    QImage background(600, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&background);
        QtChartCanvas canvas(painter, 1.0);
        model.DrawBackground(canvas, {0, 0, 600, 400}, {250, 250, 250});
    }
}
BENCHMARK(BM_ChartBackground)->Unit(benchmark::kMicrosecond);

// One live repaint: the background image and every series in full.
void BM_ChartPaintThreeFullSeries(benchmark::State& state)
{
    ChartModel model;
    FillChart(model);
    QImage background(600, 400, QImage::Format_RGB32);
    {
        // The inner block ends this painter before the image is read as a source below. Drawing
        // the background once also does the layout, which DrawSeries relies on, as it is given no
        // rectangle itself.
        QPainter painter(&background);
        QtChartCanvas canvas(painter, 1.0);
        model.DrawBackground(canvas, {0, 0, 600, 400}, {250, 250, 250});
    }
    QImage window(600, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        // Covers the whole window image, wiping the lines of the round before.
        painter.drawImage(0, 0, background);
        QtChartCanvas canvas(painter, 1.0);
        model.DrawSeries(canvas);
    }
    // Counts points, so the rate reads as points per second; the 3 has to match the series
    // FillChart adds.
    state.SetItemsProcessed(state.iterations() * 3 * CChartSerie::kRingSize);
}
BENCHMARK(BM_ChartPaintThreeFullSeries)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this has to be set first; a
    // value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of the arguments here, before the benchmark library reads the
    // rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
