/*
 * Keeps a structure's points, polygons, lines and grid, and converts them to and from the
 * structure list text. Reading goes through Words into a temporary StructureText; once all three
 * sections parse, the members are replaced and centroids, lines and neighbour lists are derived
 * again. The writer and the readers share a layout counted in words, so the two must change
 * together. Polygons refer to points by id, and a missing point is tolerated until
 * RemoveDanglingPolygons runs. Selection is stored on the points, and a polygon's selection
 * follows from its corners.
 */
#include "review/object_data.h"

#include "review/stored_file.h"

#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace review {

using orbisk::FormatGeneral;
using orbisk::FormatInt;

PointGrid::PointGrid(int rows, int columns, std::vector<uint32_t> cells)
    : m_Rows(rows), m_Columns(columns), m_Cells(std::move(cells))
{
    // The sign tests run first, because a negative size cast to size_t would become huge.
    if (rows < 0 || columns < 0 || m_Cells.size() != static_cast<size_t>(rows) * static_cast<size_t>(columns))
        throw std::invalid_argument("PointGrid: cells do not match the size");
}

void PointGrid::Resize(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    // A changed column count moves the cells, so they are copied to a new vector. Going from 2 x 3
    // to 3 x 2, cell (1, 0) moves from index 3 to index 2.
    std::vector<uint32_t> cells(static_cast<size_t>(rows) * columns, 0);
    for (int r = 0; r < std::min(rows, m_Rows); ++r)
        for (int c = 0; c < std::min(columns, m_Columns); ++c)
            cells[static_cast<size_t>(r) * columns + c] = m_Cells[static_cast<size_t>(r) * m_Columns + c];
    m_Cells = std::move(cells);
    m_Rows = rows;
    m_Columns = columns;
}

uint32_t& PointGrid::At(int row, int column)
{
    if (row < 0 || column < 0 || row >= m_Rows || column >= m_Columns)
        throw std::out_of_range("matrixT::operator(): Index out of range!");
    return m_Cells[static_cast<size_t>(row) * m_Columns + column];
}

uint32_t PointGrid::At(int row, int column) const
{
    // The cast only shares the bounds check; the other overload changes nothing and the value is
    // returned as a copy.
    return const_cast<PointGrid*>(this)->At(row, column);
}

void objectdata::Clear()
{
    m_Points.clear();
    m_Polygons.clear();
    m_Lines.clear();
    m_Grid.Resize(0, 0);
}

int objectdata::WriteStructureList(std::ostream& out, const char* eol) const
{
    std::string text = "## Structure Points List\n";
    // ReadPoints skips this label as exactly four words: "#", "number", "polygon" and "points".
    // The labels below are counted in the same way, so adding or removing a word makes the file
    // unreadable.
    text += FormatInt(static_cast<int64_t>(m_Points.size())) + "    # number polygon points\n\n";
    for (const auto& [id, p] : m_Points) {
        text += FormatGeneral(p.m_X) + "  " + FormatGeneral(p.m_Y) + "  " +
                FormatGeneral(static_cast<float>(p.m_Value)) + "  " + FormatInt(p.m_Id) + "  " +
                FormatInt(p.m_Home);
        // The extras have no count of their own; the reader collects words until the "#", which
        // must therefore follow them.
        for (double extra : p.m_Extra)
            text += "  " + FormatGeneral(extra);
        text += "   # x, y, value, iden, home\n";
    }
    text += "\n## Structure Polygons List\n";
    text += FormatInt(static_cast<int64_t>(m_Polygons.size())) + "    # number polygons\n";
    for (const auto& [id, poly] : m_Polygons) {
        text += "\n" + FormatInt(poly.m_Id) + "  # Poly ID\n";
        text += "0  # Polygon selected for texture mapping\n1  # Poly color\n";
        text += FormatInt(static_cast<int64_t>(poly.m_Corners.size())) + "  # number lines\n";
        for (uint32_t corner : poly.m_Corners)
            text += FormatInt(corner) + " ";
        // The outline is closed by repeating the first corner: 1, 2, 5, 4 is written as "1 2 5 4
        // 1" while the count above stays 4.
        if (!poly.m_Corners.empty())
            text += FormatInt(poly.m_Corners.front());
        text += "\n";
    }
    // An empty grid gets no section at all, which ReadGrid accepts as a valid end of the text.
    if (m_Grid.Rows() > 0 && m_Grid.Columns() > 0) {
        text += "\n## Structure Grid List\n";
        text += FormatInt(m_Grid.Rows()) + "\t" + FormatInt(m_Grid.Columns()) + "   # rows columns\n";
        for (int r = 0; r < m_Grid.Rows(); ++r) {
            for (int c = 0; c < m_Grid.Columns(); ++c)
                text += FormatInt(m_Grid.At(r, c)) + " ";
            text += "\n";
        }
    }
    // A line at a time: writing the text a character at a time took longer
    // than making it.
    size_t begin = 0;
    // The text is built with "\n" throughout; each one is replaced by the caller's line ending
    // here.
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        out.write(text.data() + begin, static_cast<std::streamsize>(end - begin));
        out << eol;
        begin = end + 1;
    }
    out.write(text.data() + begin, static_cast<std::streamsize>(text.size() - begin));
    return 1;
}

namespace {

// Whitespace-separated words of a stream; numbers are read without the locale.
class Words
{
public:
    explicit Words(std::istream& in) : m_In(in) {}

    bool Next(std::string& word) { return static_cast<bool>(m_In >> word); }
    bool Skip(int count)
    {
        std::string word;
        for (int i = 0; i < count; ++i) {
            if (!Next(word))
                return false;
        }
        return true;
    }
    // Compares whole words and consumes the match, so reading goes on with the word after it.
    bool SkipUntil(const std::string& wanted)
    {
        std::string word;
        while (Next(word)) {
            if (word == wanted)
                return true;
        }
        return false;
    }
    // The word is consumed even when it does not parse; callers give up on false and do not try it
    // again.
    bool Int(int64_t& value)
    {
        std::string word;
        return Next(word) && orbisk::ParseInt64(word, value);
    }
    bool Double(double& value)
    {
        std::string word;
        return Next(word) && orbisk::ParseDouble(word, value);
    }
    void SkipLine() { m_In.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

private:
    std::istream& m_In;
};

} // namespace

namespace {

// Points lie on an image; a coordinate beyond a hundred million pixels is no
// position any camera gives. The bound keeps the integer centroid defined.
constexpr double kMaxCoordinate = 1e8;

bool IsSaneCoordinate(double value)
{
    // A NaN fails this comparison too, so it is rejected along with infinities and distant values.
    return std::fabs(value) <= kMaxCoordinate;
}

// The three lists of a structure list text, as read.
struct StructureText
{
    std::map<uint32_t, ZPoint> points;
    std::map<uint32_t, ZPoly> polygons;
    std::optional<PointGrid> grid; // none without a grid section
};

bool ReadPoints(Words& words, StructureText& read)
{
    int64_t count = 0;
    // Any heading is accepted as long as it ends in the word "List"; the count and its four-word
    // label follow.
    if (!words.SkipUntil("List") || !words.Int(count) || !words.Skip(4))
        return false;
    for (int64_t i = 0; i < count; ++i) {
        ZPoint p;
        double x = 0, y = 0;
        int64_t id = 0;
        std::string word;
        if (!words.Double(x) || !words.Double(y) || !words.Double(p.m_Value) || !words.Int(id) ||
            !words.Next(word) || !IsSaneCoordinate(x) || !IsSaneCoordinate(y))
            return false;
        p.m_X = static_cast<float>(x);
        p.m_Y = static_cast<float>(y);
        p.m_Id = static_cast<uint32_t>(id);
        // The fifth word is either the home flag or already the "#". In "10 20 2 5 #" there is no
        // flag, so home follows from the value: 1 for value 2, otherwise 0.
        if (word == "#") {
            p.m_Home = p.m_Value == 2.0 ? 1 : 0;
        } else {
            int home = 0;
            // Only a word that parses to 1 gives home 1; other words give 0 without failing the
            // read.
            p.m_Home = orbisk::ParseInt(word, home) && home == 1 ? 1 : 0;
            for (;;) {
                if (!words.Next(word))
                    return false;
                if (word == "#")
                    break;
                p.m_Extra.push_back(orbisk::LeadingDouble(word));
            }
        }
        // Drops the rest of the comment after "#", so its wording does not matter on point lines.
        words.SkipLine();
        // emplace does not replace: of two points with the same id the first one stays.
        read.points.emplace(p.m_Id, std::move(p));
    }
    return true;
}

bool ReadPolygons(Words& words, StructureText& read)
{
    int64_t count = 0;
    // The reading stands just after the points' last line, so the four skipped words are the
    // heading "## Structure Polygons List".
    if (!words.Skip(4) || !words.Int(count) || !words.Skip(3))
        return false;
    for (int64_t i = 0; i < count; ++i) {
        ZPoly poly;
        int64_t id = 0, flag = 0, colour = 0, corners = 0;
        // The selection and colour numbers must parse but are not kept; WriteStructureList writes
        // fixed values for them.
        if (!words.Int(id) || !words.Skip(3) || !words.Int(flag) || !words.Skip(6) || !words.Int(colour) ||
            !words.Skip(3) || !words.Int(corners) || !words.Skip(3))
            return false;
        poly.m_Id = static_cast<uint32_t>(id);
        for (int64_t k = 0; k < corners; ++k) {
            int64_t corner = 0;
            if (!words.Int(corner))
                return false;
            poly.m_Corners.push_back(static_cast<uint32_t>(corner));
        }
        // The first corner comes again at the end; a polygon without corners has none to repeat.
        if (corners > 0 && !words.Skip(1))
            return false;
        read.polygons.emplace(poly.m_Id, std::move(poly));
    }
    return true;
}

bool ReadGrid(Words& words, StructureText& read)
{
    // Running out of words here means there is no grid section, which is no error; read.grid stays
    // unset.
    if (!words.SkipUntil("List"))
        return true;
    int64_t rows = 0, columns = 0;
    // Each size is bounded before the product, which could otherwise wrap round.
    constexpr int64_t kMaxCells = 100000000;
    if (!words.Int(rows) || !words.Int(columns) || !words.Skip(3) || rows < 0 || columns < 0 ||
        rows > kMaxCells || columns > kMaxCells || rows * columns > kMaxCells)
        return false;
    // The cells grow as they are read: a header alone never claims the memory.
    std::vector<uint32_t> cells;
    for (int64_t i = 0; i < rows * columns; ++i) {
        int64_t id = 0;
        if (!words.Int(id))
            return false;
        cells.push_back(static_cast<uint32_t>(id));
    }
    // Both sizes are at most 1e8 and so fit an int, and exactly rows x columns cells were read, so
    // the constructor's check passes.
    read.grid.emplace(static_cast<int>(rows), static_cast<int>(columns), std::move(cells));
    return true;
}

} // namespace

int objectdata::ReadStructureList(std::istream& in)
{
    Words words(in);
    StructureText read;
    // The three readers share one stream position, so they must run in the order of the sections.
    // They fill only the temporary, which leaves the structure untouched on failure.
    if (!ReadPoints(words, read) || !ReadPolygons(words, read) || !ReadGrid(words, read))
        return -1;
    m_Points = std::move(read.points);
    m_Polygons = std::move(read.polygons);
    // BuildLines only adds lines, so those of the previous structure have to go first.
    m_Lines.clear();
    // Without a grid section the earlier grid stays, and BuildNeighbourLists below works with its
    // size.
    if (read.grid)
        m_Grid = std::move(*read.grid);
    UpdateCentroids();
    BuildLines();
    BuildNeighbourLists();
    return 1;
}

bool objectdata::SaveToFile(const std::string& path, orbisk::UiService* ui,
                            const orbisk::FileWriteFunction& write) const
{
    // The whole text is made in memory first, so the file writer gets it in one piece.
    std::ostringstream text;
    WriteStructureList(text);
    if (!WriteStoredFile(path, text.str(), MissingFolders::All, write)) {
        if (ui)
            ui->MessageBox(orbisk::FormatC("Cannot open output file: %s", path.c_str()), "", orbisk::MB_OK);
        return false;
    }
    return true;
}

bool objectdata::LoadFromFile(const std::string& path)
{
    // Binary mode passes a "\r" through, which is harmless because the words are split at
    // whitespace.
    std::ifstream in(path, std::ios::binary);
    // The stream would otherwise take the global locale, which decides what counts as whitespace.
    in.imbue(std::locale::classic());
    const bool opened = static_cast<bool>(in);
    if (opened && ReadStructureList(in) >= 0)
        return true;
    // A file cut off or holding a bad number counts as missing, as an unreadable one does.
    if (opened)
        orbisk::MessageLog::GetInstance()->Printf("Structure list %s ends early or holds a bad number\n",
                                                  path.c_str());
    // A failed read leaves the old structure in place, so it is emptied here; the grid is not
    // touched.
    m_Points.clear();
    m_Polygons.clear();
    m_Lines.clear();
    return false;
}

uint32_t objectdata::NextPointId() const
{
    // The map is ordered, so its last key is the largest: ids 1, 2 and 7 give 8, and gaps are not
    // filled. Numbering starts at 1 because 0 marks an empty grid cell.
    return m_Points.empty() ? 1 : m_Points.rbegin()->first + 1;
}

const ZPoint* objectdata::FindPoint(uint32_t id) const
{
    const auto it = m_Points.find(id);
    return it == m_Points.end() ? nullptr : &it->second;
}

void objectdata::UpdateCentroids()
{
    for (auto& [id, poly] : m_Polygons) {
        // Avoids dividing by zero; such a polygon keeps the centroid it had.
        if (poly.m_Corners.empty())
            continue;
        double x = 0, y = 0;
        // A corner without a point counts as (0, 0) and is not added.
        for (uint32_t corner : poly.m_Corners) {
            if (const ZPoint* p = FindPoint(corner)) {
                x += p->m_X;
                y += p->m_Y;
            }
        }
        // Coordinates are read within 1e8 (kMaxCoordinate): their mean fits.
        const double n = static_cast<double>(poly.m_Corners.size());
        poly.m_CentroidX = orbisk::CheckedInteger<int32_t>(x / n).value_or(0);
        poly.m_CentroidY = orbisk::CheckedInteger<int32_t>(y / n).value_or(0);
    }
}

void objectdata::BuildLines()
{
    for (const auto& [id, poly] : m_Polygons) {
        // Joins consecutive corners: 1, 2, 5, 4 gives 1-2, 2-5 and 5-4. Writing i + 1 on the left
        // keeps an empty list from wrapping, as size() - 1 would.
        for (size_t i = 0; i + 1 < poly.m_Corners.size(); ++i) {
            const uint32_t a = poly.m_Corners[i];
            const uint32_t b = poly.m_Corners[i + 1];
            bool present = false;
            for (const auto& [lineId, line] : m_Lines) {
                // Direction is ignored, so an edge shared by two polygons becomes one line even
                // when they run along it in opposite directions.
                if ((line.m_First == a && line.m_Second == b) || (line.m_First == b && line.m_Second == a)) {
                    present = true;
                    break;
                }
            }
            if (present)
                continue;
            ZLine line;
            // The new id follows the largest present, so lines already there keep theirs.
            line.m_Id = m_Lines.empty() ? 1 : m_Lines.rbegin()->first + 1;
            line.m_First = a;
            line.m_Second = b;
            m_Lines.emplace(line.m_Id, line);
        }
    }
}

// Call after points or polygons change. Existing lines stay and missing ones are added; neighbour
// lists are not rebuilt.
void objectdata::UpdateGeometry()
{
    UpdateCentroids();
    BuildLines();
}

// Collects the ids of the points in and around each four-corner cell by arithmetic alone; the
// grid's cells are not read, only its size. It relies on ids running down the columns from 1, so
// that id - 1 and id + 1 are the points above and below and id - R and id + R those in the columns
// beside it. With 3 x 3 points, the cell 1, 2, 5, 4 gets 1, 2, 3, 4, 7, 5, 8, 9, 6.
void objectdata::BuildNeighbourLists()
{
    // Without a grid the lists stay as they are, whereas a polygon without four corners has its
    // list cleared below.
    if (m_Grid.Rows() <= 0 || m_Grid.Columns() <= 0)
        return;
    // Signed 64-bit values let c0 - R drop below zero, where uint32_t would wrap and pass the
    // tests.
    const int64_t R = m_Grid.Rows();
    const int64_t total = R * m_Grid.Columns();
    for (auto& [id, poly] : m_Polygons) {
        poly.m_Neighbours.clear();
        if (poly.m_Corners.size() != 4)
            continue;
        auto& out = poly.m_Neighbours;
        auto add = [&out](int64_t value) { out.push_back(static_cast<uint32_t>(value)); };
        const int64_t c0 = poly.m_Corners[0], c1 = poly.m_Corners[1];
        const int64_t c2 = poly.m_Corners[2], c3 = poly.m_Corners[3];
        add(c0);
        // Corner 0 is the cell's top left. A result of 0 or less means there is no column to the
        // left.
        if (c0 - R > 0) {
            add(c0 - R);
            // A remainder of 1 marks the top row, where id - 1 would be the bottom point of the
            // previous column.
            if ((c0 - R) % R != 1 && c0 - R - 1 > 0)
                add(c0 - R - 1);
        }
        if (c0 % R != 1 && c0 - 1 > 0)
            add(c0 - 1);
        add(c1);
        if (c1 - R > 0) {
            add(c1 - R);
            // Corner 1 is the bottom left. A remainder of 0 marks the bottom row, where id + 1
            // would be the top of the next column.
            if ((c1 - R) % R != 0)
                add(c1 - R + 1);
        }
        if (c1 % R != 0)
            add(c1 + 1);
        add(c3);
        // Corner 3 is the top right. In the last column c3 + R exceeds the total, so nothing is
        // added to the right.
        if (c3 + R > 0 && c3 + R <= total) {
            add(c3 + R);
            if ((c3 + R) % R != 1 && c3 + R - 1 > 0)
                add(c3 + R - 1);
        }
        if (c3 % R != 1 && c3 - 1 > 0)
            add(c3 - 1);
        add(c2);
        // Corner 2, the bottom right, looks right and down, which completes the ring.
        if (c2 + R > 0 && c2 + R <= total) {
            add(c2 + R);
            if ((c2 + R) % R != 0)
                add(c2 + R + 1);
        }
        if (c2 % R != 0)
            add(c2 + 1);
    }
}

int objectdata::GetPointIds(std::vector<uint32_t>& ids) const
{
    ids.clear();
    for (const auto& [id, p] : m_Points)
        ids.push_back(id);
    return 1;
}

int objectdata::GetSelectedPointIds(std::vector<uint32_t>& ids) const
{
    ids.clear();
    for (const auto& [id, p] : m_Points) {
        if (p.m_Selected == 1)
            ids.push_back(id);
    }
    return 1;
}

int objectdata::GetPolygonIds(std::vector<uint32_t>& ids) const
{
    ids.clear();
    for (const auto& [id, poly] : m_Polygons)
        ids.push_back(id);
    return 1;
}

// A polygon counts as selected when all its corners exist and are selected. An unknown id gives 0;
// a polygon without corners gives 1, as no corner speaks against it.
int objectdata::IsPolygonSelected(uint32_t id) const
{
    const auto it = m_Polygons.find(id);
    if (it == m_Polygons.end())
        return 0;
    for (uint32_t corner : it->second.m_Corners) {
        const ZPoint* p = FindPoint(corner);
        if (!p || p->m_Selected != 1)
            return 0;
    }
    return 1;
}

int objectdata::GetSelectedPolygonIds(std::vector<uint32_t>& ids) const
{
    ids.clear();
    for (const auto& [id, poly] : m_Polygons) {
        if (IsPolygonSelected(id))
            ids.push_back(id);
    }
    return 1;
}

void objectdata::DeselectAllPoints()
{
    for (auto& [id, p] : m_Points)
        p.m_Selected = 0;
}

void objectdata::RemoveDanglingPolygons()
{
    for (auto it = m_Polygons.begin(); it != m_Polygons.end();) {
        bool dangling = false;
        for (uint32_t corner : it->second.m_Corners)
            dangling = dangling || !FindPoint(corner);
        // erase returns the following element; advancing the erased iterator itself would be
        // undefined.
        it = dangling ? m_Polygons.erase(it) : std::next(it);
    }
}

void objectdata::SetTrackedPoint(orbisk::Point point)
{
    ZPoint p;
    p.m_Id = static_cast<uint32_t>(point.id);
    p.m_X = static_cast<float>(point.x);
    p.m_Y = static_cast<float>(point.y);
    p.m_Value = point.value;
    // The whole point is replaced, so its paths, extra values and selection are reset and home
    // returns to 1. Centroids do not follow until UpdateCentroids is called.
    m_Points.insert_or_assign(p.m_Id, std::move(p));
}

} // namespace review
