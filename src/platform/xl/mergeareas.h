#pragma once
// The merged areas of a sheet. The file lists them in the order they were made, so that order is kept; a print
// makes tens of thousands of them, one lesson cell after another, and each new one must be checked against those
// it touches: an index by tiles of the sheet finds those without walking them all.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "xlconst.h"

namespace xl {

// A block of cells, inclusive, 1-based.
struct Rect {
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    bool contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool contains(const Rect& o) const { return o.r1 >= r1 && o.r2 <= r2 && o.c1 >= c1 && o.c2 <= c2; }
    bool intersects(const Rect& o) const { return o.r1 <= r2 && o.r2 >= r1 && o.c1 <= c2 && o.c2 >= c1; }
    int rows() const { return r2 - r1 + 1; }
    int cols() const { return c2 - c1 + 1; }
    bool entireRows() const { return c1 == 1 && c2 == kMaxCols; }
    bool entireColumns() const { return r1 == 1 && r2 == kMaxRows; }
    bool operator==(const Rect&) const = default;
};

class MergeAreas {
public:
    // The areas in the order they were made.
    const std::vector<Rect>& list() const;
    // The list to be changed as a whole (areas moved, dropped or replaced); the index is made again when next
    // needed.
    std::vector<Rect>& edit();
    bool empty() const { return rects_.size() == removed_; }

    // Adds an area; the caller has made sure that it overlaps none.
    void add(const Rect& r);
    // Calls f(area) once for every area that shares a cell with the block.
    template <class F>
    void forEachIntersecting(const Rect& r, F&& f) const;
    // The area holding a cell; nullptr when the cell is in none.
    const Rect* at(int row, int column) const;
    // Removes the areas that share a cell with the block and meet the condition.
    template <class P>
    void removeIntersecting(const Rect& r, P&& pred);

private:
    // The index lists each area under the tiles of 16 rows by 16 columns it crosses; an area over more than four
    // tiles down or across (a title over the whole width, a day's label) is looked at for every block instead.
    static constexpr int kTileSpan = 4;
    static int tile(int n) { return (n - 1) >> 4; }
    static uint64_t tileKey(int row, int column) { return uint64_t(uint32_t(row)) << 32 | uint32_t(column); }
    void compact() const;
    void buildIndex() const;
    void indexOne(uint32_t at) const;
    template <class F>
    void forEachPosition(const Rect& r, F&& f) const;

    // Removed areas stay in place, marked by a zero first row, until the list is read as a whole, so that the
    // positions the index holds stay right.
    mutable std::vector<Rect> rects_;
    mutable size_t removed_ = 0;
    mutable bool indexed_ = false;
    mutable std::unordered_map<uint64_t, std::vector<uint32_t>> byTile_;  // positions of the areas crossing a tile
    mutable std::vector<uint32_t> large_;                                 // positions of the areas over too many tiles
};

template <class F>
void MergeAreas::forEachPosition(const Rect& r, F&& f) const {
    if (!indexed_) buildIndex();
    const int top = tile(std::max(r.r1, 1)), bottom = tile(r.r2);
    const int left = tile(std::max(r.c1, 1)), right = tile(r.c2);
    // A block over more tiles than there are areas (whole rows, a large paste) walks the areas instead.
    if (double(bottom - top + 1) * double(right - left + 1) > double(rects_.size())) {
        for (uint32_t i = 0; i < rects_.size(); ++i)
            if (rects_[i].r1 != 0 && rects_[i].intersects(r)) f(i);
        return;
    }
    for (int tr = top; tr <= bottom; ++tr)
        for (int tc = left; tc <= right; ++tc) {
            const auto it = byTile_.find(tileKey(tr, tc));
            if (it == byTile_.end()) continue;
            for (const uint32_t i : it->second) {
                const Rect& m = rects_[i];
                // An area listed under several tiles is met once, at the first of its tiles the block covers.
                if (m.r1 != 0 && tr == std::max(tile(m.r1), top) && tc == std::max(tile(m.c1), left) && m.intersects(r))
                    f(i);
            }
        }
    for (const uint32_t i : large_)
        if (rects_[i].r1 != 0 && rects_[i].intersects(r)) f(i);
}

template <class F>
void MergeAreas::forEachIntersecting(const Rect& r, F&& f) const {
    forEachPosition(r, [&](uint32_t i) { f(rects_[i]); });
}

template <class P>
void MergeAreas::removeIntersecting(const Rect& r, P&& pred) {
    forEachPosition(r, [&](uint32_t i) {
        if (!pred(rects_[i])) return;
        rects_[i].r1 = 0;
        ++removed_;
    });
}

}  // namespace xl
