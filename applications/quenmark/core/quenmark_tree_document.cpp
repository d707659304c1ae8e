/*
 * Feeds the image browser from the open document: it builds the image tree, looks up forces by
 * image time, and fills the review graph. Images are addressed throughout by their index in the
 * stored image list, and the graph keeps the index of its first image so that markers can be
 * converted. Display choices are written to the document's settings, which other views of the
 * document share. Commands and the tracking editor are callbacks that may be empty, so they are
 * tested before being called.
 */
#include "quenmark/core/quenmark_tree_document.h"

#include "collections/collection.h"
#include "platform/ui_service.h"
#include "quenmark/core/quenmark_doc.h"
#include "review/image_browser_rules.h"

#include <algorithm>

namespace quenmark {

QuenmarkTreeDocument::QuenmarkTreeDocument(CQuenmarkDoc& document) : m_Document(document)
{
    // The record points into this same object, so the object must stay at one address for as long
    // as the record is in use.
    m_Record.structure = &m_RecordStructure;
}

bool QuenmarkTreeDocument::ReviewsImportedImages() const
{
    return m_Document.Test().GetCollection() == nullptr;
}

std::vector<double> QuenmarkTreeDocument::ImageTimes() const
{
    std::vector<double> times;
    for (const review::ImageRecord& image : m_Document.Test().GetImages())
        times.push_back(image.time);
    return times;
}

std::vector<review::ImageTreeItem> QuenmarkTreeDocument::BuildImageTree() const
{
    const StoredTest& test = m_Document.Test();
    // Times and names are filled from the same list in the same order, so entry i of both
    // describes image i.
    review::TreeImages images;
    images.times = ImageTimes();
    for (const review::ImageRecord& image : test.GetImages())
        images.names.push_back(image.fileName);
    if (const orbisk::Collection* collection = test.GetCollection())
        return review::BuildTestImageTree(collection->m_Protocol, test.GetTiming(), images);
    return review::BuildFlatImageTree(images.names);
}

void QuenmarkTreeDocument::SelectImage(int index)
{
    // The selection comes before the redraw, so that the view is drawn for the new image.
    m_Document.SelectImageWithTracking(index);
    m_Document.RedrawImageView();
}

std::optional<review::ImageForces> QuenmarkTreeDocument::GetImageForces(int index) const
{
    const StoredTest& test = m_Document.Test();
    const std::vector<review::ImageRecord>& images = test.GetImages();
    const DataTable& table = test.GetDataTable();
    const DataColumnInfo time = table.FindChannelByKind(ChannelTime);
    if (index < 0 || static_cast<size_t>(index) >= images.size() || time.column < 0)
        return std::nullopt;
    const review::ImageRecord& image = images[static_cast<size_t>(index)];
    // The sample recorded at the image's time: the first at or after it.
    const double at = time.unit == UnitMilliseconds ? static_cast<double>(image.timeMs) : image.time;
    // The value searched for must be in the unit of the time column: timeMs for a millisecond
    // column, time for the others. A negative row means that no sample fits, and the image then
    // has no forces.
    const int row = table.FindRowAtValue(at, time.column);
    if (row < 0)
        return std::nullopt;
    const std::span<const double> values = table.GetRow(static_cast<size_t>(row));
    // Axis 0 becomes x and axis 1 becomes y. A missing force channel, or a row too short to hold
    // it, gives 0 and not a failure, so a test with force on one axis still returns a value.
    const auto force = [&](int axis) {
        const int column = table.FindChannelByAxisKind(axis, ChannelForce).column;
        return column >= 0 && static_cast<size_t>(column) < values.size()
                   ? values[static_cast<size_t>(column)]
                   : 0.0;
    };
    return review::ImageForces{force(0), force(1)};
}

int QuenmarkTreeDocument::GetAxisCount() const
{
    return m_Document.GetAxisCount();
}

std::vector<uint16_t> QuenmarkTreeDocument::GetAxisLoadUnits() const
{
    std::vector<uint16_t> units;
    // A negative controller type gives an empty list, whatever axes the location holds.
    if (m_Document.Test().GetLocation().controllerType < 0)
        return units;
    for (const orbisk::ControllerAxis& axis : m_Document.Test().GetLocation().axes)
        units.push_back(axis.loadUnitMask);
    return units;
}

std::vector<std::string> QuenmarkTreeDocument::GetTrackingSetNames() const
{
    return m_Document.Test().GetTrackingSets();
}

std::string QuenmarkTreeDocument::GetTestFolder() const
{
    return m_Document.Test().GetLocation().testFolder.string();
}

std::string QuenmarkTreeDocument::GetTrackingFolderName() const
{
    return m_Document.Test().GetLocation().trackingFolderName;
}

void QuenmarkTreeDocument::ClearTrackingLoaded()
{
    m_Document.Tracked().Unload();
}

void QuenmarkTreeDocument::LoadCurrentImageTracking()
{
    m_Document.LoadCurrentImageTracking();
}

std::vector<int> QuenmarkTreeDocument::GetTrackedImageIndices(int set) const
{
    std::vector<int> indices;
    m_Document.GetTrackedImageIndices(set, indices);
    return indices;
}

void QuenmarkTreeDocument::DeleteTrackingSet(int set)
{
    m_Document.DeleteTrackingSet(set);
}

void QuenmarkTreeDocument::OpenTrackingEditor(bool editing, const std::string& name)
{
    // Calling an empty std::function throws, so without a handler the request is dropped.
    if (m_OpenTrackingEditor)
        m_OpenTrackingEditor(editing, name);
}

void QuenmarkTreeDocument::SetOverlayKind(int kind)
{
    // The kind is stored before the redraw that uses it, and stays chosen even when there is
    // nothing to draw. The message follows the redraw and is left out when the document has no UI
    // service.
    m_Document.GetDisplaySettings().m_OverlayKind = kind;
    m_Document.RedrawImageView();
    const std::string nothing = review::OverlayNothingToDraw(kind, m_Document.GetStructure());
    if (!nothing.empty() && m_Document.GetUi())
        m_Document.GetUi()->MessageBox(nothing, "Quenmark", orbisk::MB_OK | orbisk::MB_ICONINFORMATION);
}

bool QuenmarkTreeDocument::CanRun(review::BrowserCommand command) const
{
    // A command registered with an empty function counts as missing. Run relies on this test, so
    // its call to at() finds an entry that can be called.
    const auto it = m_Commands.find(command);
    return it != m_Commands.end() && it->second;
}

void QuenmarkTreeDocument::Run(review::BrowserCommand command)
{
    if (CanRun(command))
        m_Commands.at(command)();
}

bool QuenmarkTreeDocument::CanShowGraph() const
{
    return !ReviewsImportedImages() && m_Document.Test().GetDataTable().GetRowCount() > 0;
}

bool QuenmarkTreeDocument::GetShowGraph() const
{
    return m_Document.GetDisplaySettings().m_showGraphOveralay != 0;
}

void QuenmarkTreeDocument::SetShowGraph(bool on)
{
    m_Document.GetDisplaySettings().m_showGraphOveralay = on ? 1 : 0;
}

int QuenmarkTreeDocument::GetGraphSpan() const
{
    return m_Document.GetDisplaySettings().m_graphRangeType;
}

void QuenmarkTreeDocument::SetReviewGraphRange(int set, int cycle, int repeat)
{
    const review::ProtocolTimingLookup& timing = m_Document.Test().GetTiming();
    // A negative cycle stands for the whole set: the start is then taken from cycle 0 and the end
    // from the set. Cycle 2 runs from its own start to its own end.
    const double start = timing.GetPhaseStartTime(set, std::max(cycle, 0), -1, repeat);
    const double end =
        cycle < 0 ? timing.GetSetEndTime(set, repeat) : timing.GetCycleEndTime(set, cycle, repeat);
    const std::vector<double> times = ImageTimes();
    const auto [first, last] = review::FindImagesInTimeRange(times, start, end);
    // One sample per image, so that the marker is the image's place in the span.
    std::vector<review::GraphSample> samples;
    // A negative first means that no image lies in the range, and the graph gets no samples. An
    // image without forces still adds a sample of zeros; leaving it out would shift the later
    // samples away from their images.
    for (int i = first; first >= 0 && i <= last; ++i) {
        const review::ImageForces forces = GetImageForces(i).value_or(review::ImageForces{});
        samples.push_back({forces.x, forces.y, times[static_cast<size_t>(i)]});
    }
    m_Document.GetReviewGraph().SetData(samples, std::max(first, 0));
}

void QuenmarkTreeDocument::SetGraphMarker(int imageIndex)
{
    review::CSimpleGraph& graph = m_Document.GetReviewGraph();
    // The marker counts from the start of the graph: when the range begins at image 4, image 6
    // becomes marker 2.
    graph.SetMarkerIndex(imageIndex - graph.FirstImageIndex());
}

void QuenmarkTreeDocument::RefreshImageView()
{
    m_Document.RedrawImageView();
}

orbisk::SettingsStore& QuenmarkTreeDocument::GetProfile()
{
    return m_Document.GetProfile();
}

} // namespace quenmark
