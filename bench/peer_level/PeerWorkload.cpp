/*
 * Turns the CSV files into checked workload data, stopping at the first problem. One reader
 * handles opening, the header, blank lines and line numbers, and hands the split fields of each
 * row to a callback that validates and stores them. A callback reports trouble as a text, to which
 * the reader adds file and line; rules about a file as a whole, such as a minimum number of
 * points, are checked after the reader returns. The output is filled along the way, so after a
 * failure it may hold part of the data.
 */
#include "bench/peer_level/PeerWorkload.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

namespace sneak::peer {
namespace {

/// Splits one CSV line (no quoting in these files) into its fields.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Empty fields are kept, so "a,,b" gives three fields and "a," gives two. The callers' field
    // counts rely on this to notice a stray comma at the end of a line.
    while (true) {
        size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

bool parseFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // `from_chars` stops at the first character it cannot use, so `ptr == end` is what rejects
    // "1.5x". It also accepts "inf" and "nan", which `isfinite` then turns down. `out` may have
    // been written even when the result is false.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

/// Reads `path` line by line after checking its header; calls `row(fields, where)` for each
/// non-empty line, which returns an error text or "".
template <class F> bool readCsv(const std::string& path, std::string_view header, std::string& error, F&& row) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the file";
        return false;
    }
    std::string line;
    int number = 0;
    bool sawHeader = false;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number in an error matches the one an editor shows.
        ++number;
        // `getline` leaves the carriage return of a Windows line ending, which would spoil both
        // the header comparison and the last number of a row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::string where = path + ":" + std::to_string(number);
        if (!sawHeader) {
            // The match is exact because the callbacks address columns by fixed position.
            if (line != header) {
                error = where + ": the header must read \"" + std::string(header) + "\"";
                return false;
            }
            sawHeader = true;
            continue;
        }
        // The fields are views into `line`, which the next `getline` overwrites, so a callback
        // must copy whatever it keeps.
        std::string problem = row(splitFields(line));
        if (!problem.empty()) {
            error = where + ": " + problem;
            return false;
        }
    }
    // A file with a header and no rows passes; callers that need rows check for them afterwards.
    if (!sawHeader) {
        error = path + ": the file is empty";
        return false;
    }
    return true;
}

/// Fields 1..3 as a vector; "" or the reason it is not one.
std::string readVec3(const std::vector<std::string_view>& f, size_t first, Vec3& out) {
    // The caller must have checked that `first + 2` is a valid index. Messages count fields from
    // 1: with `first` = 4, a bad second component is reported as field 6.
    for (size_t i = 0; i < 3; ++i)
        if (!parseFloat(f[first + i], out[static_cast<int>(i)]))
            return "field " + std::to_string(first + i + 1) + " (\"" + std::string(f[first + i]) +
                   "\") is not a finite number";
    return {};
}

bool readBoxes(const std::string& path, std::vector<PeerBox>& out, std::string& error) {
    out.clear();
    return readCsv(path, "name,cx,cy,cz,hx,hy,hz", error, [&](const std::vector<std::string_view>& f) -> std::string {
        if (f.size() != 7) return "expected 7 fields (name,cx,cy,cz,hx,hy,hz), found " + std::to_string(f.size());
        PeerBox box;
        box.name = std::string(f[0]);
        if (box.name.empty()) return "the box has no name";
        if (std::string e = readVec3(f, 1, box.center); !e.empty()) return e;
        if (std::string e = readVec3(f, 4, box.halfExtents); !e.empty()) return e;
        // A flat or inverted box is refused here, before its doubled half extents become a
        // collider size.
        if (!(box.halfExtents.x > 0 && box.halfExtents.y > 0 && box.halfExtents.z > 0))
            return "box '" + box.name + "' needs half extents above 0";
        out.push_back(std::move(box));
        return {};
    });
}

/// A start line ("start,x,y,z") and then points of kind `pointKind`.
bool readPoints(const std::string& path, std::string_view pointKind, Vec3& start, std::vector<Vec3>& points,
                std::string& error) {
    points.clear();
    bool sawStart = false;
    bool ok = readCsv(path, "kind,x,y,z", error, [&](const std::vector<std::string_view>& f) -> std::string {
        if (f.size() != 4) return "expected 4 fields (kind,x,y,z), found " + std::to_string(f.size());
        Vec3 p;
        if (std::string e = readVec3(f, 1, p); !e.empty()) return e;
        // The start line may stand anywhere among the points, but only once; the points keep their
        // file order, which is the order they are walked in.
        if (f[0] == "start") {
            if (sawStart) return "a second start line";
            start = p;
            sawStart = true;
        } else if (f[0] == pointKind) {
            points.push_back(p);
        } else {
            return "unknown kind '" + std::string(f[0]) + "' (start or " + std::string(pointKind) + ")";
        }
        return {};
    });
    if (!ok) return false;
    if (!sawStart || points.size() < 2) {
        error = path + ": needs a start line and at least two " + std::string(pointKind) + " lines";
        return false;
    }
    return true;
}

} // namespace

bool loadPeerWorkload(const std::string& directory, PeerWorkload& out, std::string& error) {
    // An empty directory stays empty, so the names resolve against the working directory instead
    // of the root.
    const std::string dir = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    if (!readBoxes(dir + "level_boxes.csv", out.boxes, error)) return false;
    if (!readBoxes(dir + "triggers.csv", out.triggers, error)) return false;
    if (!readPoints(dir + "player_route.csv", "route", out.playerStart, out.route, error)) return false;
    if (!readPoints(dir + "enemy_waypoints.csv", "waypoint", out.enemyStart, out.waypoints, error)) return false;
    // Only the level boxes are required; a level without trigger volumes is accepted.
    if (out.boxes.empty()) {
        error = dir + "level_boxes.csv: the level has no boxes";
        return false;
    }
    return true;
}

bool loadRecordedPaths(const std::string& path, std::vector<std::vector<Vec3>>& legs, std::string& error) {
    legs.clear();
    bool ok =
        readCsv(path, "leg,from,to,point,x,y,z", error, [&](const std::vector<std::string_view>& f) -> std::string {
            if (f.size() != 7) return "expected 7 fields (leg,from,to,point,x,y,z), found " + std::to_string(f.size());
            size_t leg = 0, point = 0;
            // Only the leg and point columns are parsed as indices; "from" and "to" count towards
            // the seven fields but are not read.
            auto [p1, e1] = std::from_chars(f[0].data(), f[0].data() + f[0].size(), leg);
            auto [p2, e2] = std::from_chars(f[3].data(), f[3].data() + f[3].size(), point);
            if (e1 != std::errc() || e2 != std::errc() || p1 != f[0].data() + f[0].size() ||
                p2 != f[3].data() + f[3].size())
                return "the leg and point numbers must be whole numbers";
            // A row either continues the current leg or opens the next one. With two legs stored,
            // leg 1 continues, leg 2 opens a new list, and leg 3 or a return to leg 0 is refused.
            if (leg != legs.size() - 1 && leg != legs.size()) return "legs must come in order";
            if (leg == legs.size()) legs.emplace_back();
            // A newly opened leg has no points yet, so its first row must be point 0. A gap or a
            // repeated row fails here too, and a successful load leaves no leg empty.
            if (point != legs.back().size()) return "the points of a leg must come in order from 0";
            Vec3 p;
            if (std::string e = readVec3(f, 4, p); !e.empty()) return e;
            legs.back().push_back(p);
            return {};
        });
    if (ok && legs.empty()) {
        error = path + ": no path points";
        return false;
    }
    return ok;
}

} // namespace sneak::peer
